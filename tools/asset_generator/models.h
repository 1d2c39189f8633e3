#pragma once

#include "obj_writer.h"

// One function per model file; each returns the model in its own units,
// oriented and with its origin where the scene's placement expects it.
ModelData buildCottage();
ModelData buildBridge();
ModelData buildViking();
ModelData buildVikingSign();
ModelData buildSkeleton();
ModelData buildShield(int design);  // 1..4
ModelData buildSword();
ModelData buildAxe();
ModelData buildVikingAxe();
ModelData buildBroadleafTree();
ModelData buildPine();
ModelData buildFirefly();
ModelData buildSphere();
