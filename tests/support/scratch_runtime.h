#pragma once
// A headless runtime over a scratch folder made for one test and removed after it: resources in
// <dir>/res, documents in <dir>. A test writes the few files it needs with write and
// writePicture; the runtime reads resources when they are asked for, so files may come after it.
#include <memory>
#include <string>

#include "engine/runtime/runtime.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {

class ScratchRuntime : public ScratchFolder {
public:
    explicit ScratchRuntime(const std::string& name, const pk::RuntimeOptions& given = {}) : ScratchFolder(name) {
        pk::RuntimeOptions options = given;
        options.folders.resources = resources().string();
        options.folders.documents = dir.string();
        options.echoConsole = false;
        rt = std::make_unique<pk::Runtime>(options);
    }
    ~ScratchRuntime() { rt.reset(); }

    std::unique_ptr<pk::Runtime> rt;
};

}  // namespace testing_support
