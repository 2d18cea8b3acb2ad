// One overview picture of every frame of every generated sheet, each labelled with its name.
#pragma once

#include <vector>

#include "pipeline.h"

namespace assetgen {

// Reads the sheets back from the output folder, so it shows what the app will load.
void writeContactSheet(const std::vector<Job>& jobs, const fs::path& outRoot, const fs::path& file);

}  // namespace assetgen
