#pragma once

#include <string>
#include <vector>

// Code that an object's lit-pass program (Shader/ShadowMapShader.fs) leaves
// out when the object can never use it. llvmpipe runs every branch of a
// fragment program for every pixel, masked or not, so code behind a
// condition the object never meets still costs per pixel; defining these at
// compile time takes it out of that object's program only.

// The object never draws with normal mapping ("NormalMappingEnabled" is
// always false for it): no normal-map fetch, no tangent frame.
inline const std::string kNoNormalMapping = "NO_NORMAL_MAPPING";
// The object's materials carry no ground detail map (its alpha of 128 marks
// one), so the detail fetch could never change a pixel.
inline const std::string kNoDetailMap = "NO_DETAIL_MAP";

// The lit-program features per object class.
inline const std::vector<std::string> kGroundLitProgram = {kNoNormalMapping};
inline const std::vector<std::string> kObjectLitProgram = {kNoDetailMap};
inline const std::vector<std::string> kPineLitProgram = {kNoNormalMapping, kNoDetailMap};
