/*
 * Appends the shadow map's size and texture unit to the caller's defines, as "SHADOW_MAP_SIZE
 * 256.0" and "FILTERED_SHADOW_UNIT 6".
 */
#include "lighting/lit_pass_defines.h"

#include "lighting/shadow_filter.h"
#include "lighting/shadow_map.h"

std::vector<std::string> litPassDefines(std::vector<std::string> omissions) {
    omissions.push_back("SHADOW_MAP_SIZE " + std::to_string(kShadowMapSize) + ".0");
    omissions.push_back("FILTERED_SHADOW_UNIT " + std::to_string(kFilteredShadowTextureUnit));
    return omissions;
}
