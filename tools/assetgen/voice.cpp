#include "voice.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "audio.h"

extern char** environ;

namespace assetgen {

namespace {

bool readAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += static_cast<std::size_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct Spoken {
    int rate = 0;
    double f0 = 0;
    std::vector<float> samples;
};

// Runs the word through assetgen-voice (see speaker/main.cpp for why it is a process of its own).
Spoken speak(const std::string& voiceName, const SungWord& word) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("cannot sing \"" + word.text + "\": no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string frequency = std::to_string(word.frequency), seconds = std::to_string(word.seconds);
    const std::string program = ASSETGEN_VOICE;
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(voiceName.c_str()),
                          const_cast<char*>(word.text.c_str()), const_cast<char*>(frequency.c_str()),
                          const_cast<char*>(seconds.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }
    Spoken s;
    std::int32_t rate = 0;
    std::uint64_t count = 0;
    bool received = readAll(out[0], &rate, sizeof rate) && readAll(out[0], &s.f0, sizeof s.f0) &&
                    readAll(out[0], &count, sizeof count) && count < (1u << 26);
    if (received) {
        s.rate = rate;
        s.samples.resize(count);
        received = readAll(out[0], s.samples.data(), count * sizeof(float));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) throw std::runtime_error("unknown voice \"" + voiceName + "\"");
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || s.rate <= 0)
        throw std::runtime_error("the word \"" + word.text + "\" could not be sung");
    return s;
}

}  // namespace

std::vector<float> singWord(const std::string& voiceName, const SungWord& word) {
    const Spoken sung = speak(voiceName, word);
    const std::vector<float>& spoken = sung.samples;
    if (spoken.empty() || sung.f0 <= 0) {
        return {};
    }
    const double step = word.frequency / sung.f0 * sung.rate / kSampleRate;
    std::vector<float> out;
    for (double pos = 0; pos + 1 < static_cast<double>(spoken.size()); pos += step) {
        const std::size_t i = static_cast<std::size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i));
        out.push_back(spoken[i] * (1 - frac) + spoken[i + 1] * frac);
    }
    return out;
}

}  // namespace assetgen
