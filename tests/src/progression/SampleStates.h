#pragma once
#include "src/progression/DataAssets.h"

namespace progressiontest {

/// Fills every persisted field of the four assets with values derived from `generation`, all of them
/// different from the defaults (generation >= 1) and from every other generation. `bulk` adds list
/// entries so a file takes a while to write.
void FillGeneration(Data::DataAssets& assets, int generation, int bulk = 0);

/// Four assets made in code (their type defaults are the authored values).
Data::DataAssets MakeAssets();

}  // namespace progressiontest
