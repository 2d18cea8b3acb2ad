/*
 * Turns a source tree into jobs and brings an output folder up to date with them. Discovery walks
 * the folders, picks a job builder by name suffix and refuses two jobs that make the same output.
 * Running hashes the inputs of a job on a worker thread, compares the result with the stamp of the
 * last run and calls the job only when something differs or an output is missing. Once the workers
 * have joined, a single thread collects errors, removes outputs that no job makes any more and
 * writes the new stamps.
 */
#include "pipeline.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "bitmap_font.h"
#include "music.h"
#include "raster.h"
#include "sfx.h"
#include "sheet.h"
#include "voice.h"

namespace assetgen {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    // The name must be longer than the suffix, so withoutSuffix never leaves an empty name after a
    // match.
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string withoutSuffix(const std::string& s, const std::string& suffix) { return s.substr(0, s.size() - suffix.size()); }

std::vector<fs::path> sortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

Job imageJob(const fs::path& file, const fs::path& rel) {
    // "bgSky.jpg.svg" becomes bgSky.jpg; anything else becomes a PNG.
    const std::string stem = file.stem().string();
    const bool jpeg = endsWith(stem, ".jpg");
    const fs::path out = rel.parent_path() / (jpeg ? withoutSuffix(stem, ".jpg") : stem);
    const std::string ext = jpeg ? ".jpg" : ".png";
    return {JobKind::Image, file, {file}, {out.string() + ext, out.string() + "@2x" + ext},
            [file, out, ext](const fs::path& root) {
                writeImagePair(root / out, ext, renderSvg(file, 1.0), renderSvg(file, 2.0));
            }};
}

void writeSound(const fs::path& out, const MadeSound& made) {
    writeFile(out, encodeAtLoudness(made.audio, made.targetLufs, made.audio.channels == 2 ? 160 : 96));
}

Job effectJob(const fs::path& file, const fs::path& outRel) {
    return {JobKind::Effect, file, {file}, {outRel},
            [file, outRel](const fs::path& root) { writeSound(root / outRel, synthesiseEffect(file)); }};
}

// A track with sung words also gets <name>.words.json beside it, for the lyrics to follow.
Job trackJob(const fs::path& file, const fs::path& outRel) {
    // The recipe is read during discovery, not only when the job runs, because the list of outputs
    // depends on it and must be complete before clashes and stale files are checked.
    const nlohmann::json recipe = readJson(file);
    const bool sung = recipe.is_object() && recipe.contains("words") && !recipe["words"].empty();
    Job job{JobKind::Track, file, {file}, {outRel}, {}};
    fs::path wordsRel = outRel;
    // Only the last extension is swapped, so song.mp3 becomes song.words.json.
    wordsRel.replace_extension(".words.json");
    if (sung) job.outputs.push_back(wordsRel);
    job.run = [file, outRel, wordsRel, sung](const fs::path& root) {
        const Track track = renderTrack(file);
        writeSound(root / outRel, track.sound);
        if (sung) writeFile(root / wordsRel, wordTimesJson(track.words));
    };
    return job;
}

// <name>.copy.json maps output names in its folder to files elsewhere on the system.
Job copyListJob(const fs::path& file, const fs::path& relFolder) {
    const nlohmann::json list = readJson(file);
    if (!list.is_object()) throw SourceError(file, "must map output names to source files");
    Job job{JobKind::Copy, file, {file}, {}, {}};
    std::vector<std::pair<fs::path, fs::path>> copies;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!it.value().is_string()) throw SourceError(file, "\"" + it.key() + "\" must name a file");
        const fs::path from = it.value().get<std::string>();
        if (!fs::is_regular_file(from)) throw SourceError(file, "\"" + from.string() + "\" does not exist");
        // The copied files count as inputs beside the list itself, so a change in one of them
        // alters the hash and the job runs again.
        job.inputs.push_back(from);
        job.outputs.push_back(relFolder / it.key());
        copies.emplace_back(from, relFolder / it.key());
    }
    job.run = [copies](const fs::path& root) {
        for (const auto& [from, to] : copies) writeFile(root / to, readFile(from));
    };
    return job;
}

void discover(const fs::path& root, const fs::path& folder, std::vector<Job>& jobs) {
    for (const fs::path& path : sortedEntries(folder)) {
        // Paths are taken relative to the top root, not to the folder of this call, so the output
        // tree mirrors the source tree at any depth.
        const fs::path rel = fs::relative(path, root);
        const std::string name = path.filename().string();
        if (name.starts_with(".")) continue;
        if (fs::is_directory(path)) {
            // A folder with a manifest becomes one job and is not descended into; its pictures are
            // frames, not images of their own.
            if (fs::is_regular_file(path / kSheetManifest)) {
                Job job{JobKind::Sheet, path, {}, {}, {}};
                // Each file directly in the folder is an input, the manifest included. Names are
                // hashed along with the bytes, so adding, removing or renaming a frame rebuilds
                // the sheet.
                for (const fs::path& f : sortedEntries(path)) {
                    if (fs::is_regular_file(f)) job.inputs.push_back(f);
                }
                job.outputs = {rel.string() + ".png", rel.string() + "@2x.png", rel.string() + ".json"};
                job.run = [path, rel](const fs::path& out) { buildSheet(path, out / rel); };
                jobs.push_back(std::move(job));
            } else {
                discover(root, path, jobs);
            }
            continue;
        }
        const fs::path parent = rel.parent_path();
        // The first matching suffix wins, and a .json file with none of the special endings falls
        // through to the plain copy. Both tap.sfx.json and tap.track.json would give tap.mp3,
        // which discoverJobs reports as a clash.
        if (endsWith(name, ".md")) {
            continue;  // notes for people
        } else if (endsWith(name, ".svg")) {
            jobs.push_back(imageJob(path, rel));
        } else if (endsWith(name, ".sfx.json")) {
            jobs.push_back(effectJob(path, parent / (withoutSuffix(name, ".sfx.json") + ".mp3")));
        } else if (endsWith(name, ".track.json")) {
            jobs.push_back(trackJob(path, parent / (withoutSuffix(name, ".track.json") + ".mp3")));
        } else if (endsWith(name, ".bmfont.json")) {
            const fs::path out = parent / withoutSuffix(name, ".bmfont.json");
            jobs.push_back({JobKind::BitmapFont, path, {path},
                            {out.string() + ".png", out.string() + "@2x.png", out.string() + ".json"},
                            [path, out](const fs::path& o) { buildBitmapFont(path, o / out); }});
        } else if (endsWith(name, ".copy.json")) {
            jobs.push_back(copyListJob(path, parent));
        } else {
            // Pages, skeletons, particle files: the app reads them as they are.
            jobs.push_back({JobKind::Copy, path, {path}, {rel},
                            [path, rel](const fs::path& o) { writeFile(o / rel, readFile(path)); }});
        }
    }
}

// Chains one hash through the generator id, the kind and the name and bytes of each input, in the
// order of job.inputs; that order must therefore be stable, which sortedEntries provides for
// sheets. Names are hashed relative to root, for which runJobs passes the folder holding the job's
// source, so the place of the source tree on disk does not matter to a job whose inputs all lie
// inside it.
std::string jobHash(const Job& job, const fs::path& root, const std::string& generatorId) {
    std::uint64_t h = hashBytes(generatorId);
    h = hashBytes(std::to_string(static_cast<int>(job.kind)), h);
    for (const fs::path& input : job.inputs) {
        h = hashBytes(fs::relative(input, root).string(), h);
        h = hashBytes(readFile(input), h);
    }
    // Tracks also depend on these two strings, which appear in no input file; a change in either
    // makes tracks stale and leaves the other kinds alone.
    if (job.kind == JobKind::Track) h = hashBytes(std::string(ASSETGEN_SOUNDFONT) + voiceIdentity(), h);
    return hexHash(h);
}

}  // namespace

std::vector<Job> discoverJobs(const fs::path& sourceRoot) {
    if (!fs::is_directory(sourceRoot)) throw SourceError(sourceRoot, "is not a folder");
    std::vector<Job> jobs;
    discover(sourceRoot, sourceRoot, jobs);
    // Two jobs with a common output could write it at the same time from two threads, and the
    // result would depend on timing. For example, star.svg makes star.png and so clashes with a
    // star.png lying beside it, which would be copied.
    std::vector<std::string> seen;
    for (const Job& job : jobs) {
        for (const fs::path& out : job.outputs) {
            if (std::find(seen.begin(), seen.end(), out.string()) != seen.end()) {
                throw SourceError(job.source, "makes " + out.string() + ", which another source makes too");
            }
            seen.push_back(out.string());
        }
    }
    return jobs;
}

RunReport runJobs(const std::vector<Job>& jobs, const fs::path& outRoot, unsigned threads,
                  const std::string& generatorId) {
    const fs::path stampPath = outRoot / kStampFile;
    nlohmann::json oldStamps = nlohmann::json::object();
    if (fs::is_regular_file(stampPath)) {
        try {
            oldStamps = nlohmann::json::parse(readFile(stampPath));
        } catch (const nlohmann::json::exception&) {
            oldStamps = nlohmann::json::object();  // a damaged stamp file only costs a full rebuild
        }
    }
    // Long jobs first, so the pool does not end waiting on one late track.
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting uses the numeric values of JobKind, so the order of its enumerators is the running
    // order: tracks first, copies last. A new kind has to be placed there by its cost.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return jobs[a].kind < jobs[b].kind; });

    // These vectors get their full size before the threads start, and a worker writes only to the
    // slots of the job it has taken, so they need no lock. The atomic counter hands out each
    // position once.
    std::vector<std::string> hashes(jobs.size());
    std::vector<int> state(jobs.size(), 0);  // 0 failed, 1 built, 2 up to date
    std::vector<std::string> errors(jobs.size());
    std::atomic<std::size_t> next = 0;
    // Workers see the old stamps through a const reference and only read them, which lets them
    // share the object.
    const nlohmann::json& previous = oldStamps;
    auto worker = [&] {
        for (std::size_t k; (k = next++) < order.size();) {
            const std::size_t i = order[k];
            const Job& job = jobs[i];
            const std::string key = job.outputs.front().string();
            // An exception leaving a thread function would end the whole program. Caught here, it
            // becomes the error text of this job, its state stays 0 and the worker goes on with
            // the next job.
            try {
                hashes[i] = jobHash(job, job.source.parent_path(), generatorId);
                // All outputs must exist, not just the first, so deleting only an @2x picture is
                // enough to have the pair made again.
                const bool present = std::all_of(job.outputs.begin(), job.outputs.end(),
                                                 [&](const fs::path& o) { return fs::is_regular_file(outRoot / o); });
                if (present && previous.contains(key) && previous.at(key).is_object() &&
                    previous.at(key).value("hash", "") == hashes[i]) {
                    state[i] = 2;
                    continue;
                }
                job.run(outRoot);
                state[i] = 1;
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    // A thread count of 0 still starts one worker.
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();

    RunReport report;
    nlohmann::json stamps = nlohmann::json::object();
    std::vector<std::string> current;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // Outputs of failed jobs are recorded too, before the state is looked at. Otherwise the
        // removal below would delete the last good result whenever its source has a mistake in it.
        for (const fs::path& o : jobs[i].outputs) current.push_back(o.string());
        // A failed job gets no stamp, so the next run tries it again even if nothing has changed.
        if (state[i] == 0) {
            report.errors.push_back(errors[i]);
            continue;
        }
        state[i] == 1 ? ++report.built : ++report.upToDate;
        nlohmann::json outs = nlohmann::json::array();
        for (const fs::path& o : jobs[i].outputs) outs.push_back(o.string());
        stamps[jobs[i].outputs.front().string()] = {{"hash", hashes[i]}, {"outputs", outs}};
    }
    // Outputs of sources that no longer exist would otherwise linger in the app's folder.
    for (const auto& [key, entry] : oldStamps.items()) {
        if (!entry.is_object() || !entry.contains("outputs")) continue;
        for (const auto& o : entry["outputs"]) {
            // Only paths named in the old stamps can be removed; other files in the output folder
            // are left as they are. If a track loses its words, song.words.json is still listed
            // under the old song.mp3 entry but no longer in current, and goes.
            if (o.is_string() && std::find(current.begin(), current.end(), o.get<std::string>()) == current.end()) {
                fs::remove(outRoot / o.get<std::string>());
            }
        }
    }
    // Written after the pool has finished. A run cut short before this point keeps the old stamps,
    // so jobs with changed inputs are built again.
    writeFile(stampPath, stamps.dump(1) + "\n");
    return report;
}

}  // namespace assetgen
