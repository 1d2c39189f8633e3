#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Code that an object's programs leave out when the object can never use it.
// llvmpipe runs every branch of a fragment program for every pixel, masked or
// not, so code behind a condition the object never meets still costs per
// pixel; defining these at compile time takes it out of that object's
// programs only.

// Lit pass (Shader/ShadowMapShader.fs): the object never draws with normal
// mapping: no normal-map fetch, no tangent frame, and its lit-pass upload
// sets "NormalMappingEnabled" false (render_by_kind.cpp asks litMapsNormals).
inline const std::string kNoNormalMapping = "NO_NORMAL_MAPPING";
// Lit pass: the object's materials carry no ground detail map (its alpha of
// 128 marks one), so the detail fetch could never change a pixel.
inline const std::string kNoDetailMap = "NO_DETAIL_MAP";
// Depth pass (Shader/TestDepthShader.fs): the object's diffuse maps are
// opaque, so no leaf cut-out can keep a fragment from casting.
inline const std::string kNoCutOuts = "NO_CUT_OUTS";

// The defines of an object's lit-pass and depth-pass programs: the code each
// leaves out.
struct ProgramOmissions {
    std::vector<std::string> lit;
    std::vector<std::string> depth;

    // Whether the object's lit pass may map normals at all.
    bool litMapsNormals() const { return std::find(lit.begin(), lit.end(), kNoNormalMapping) == lit.end(); }
};

// Per object class: the ground, the trees (the pine never maps normals; both
// kinds cut leaves out) and every other object.
inline const ProgramOmissions kGroundPrograms = {{kNoNormalMapping}, {kNoCutOuts}};
inline const ProgramOmissions kPinePrograms = {{kNoNormalMapping, kNoDetailMap}, {}};
inline const ProgramOmissions kLeafyTreePrograms = {{kNoDetailMap}, {}};
inline const ProgramOmissions kObjectPrograms = {{kNoDetailMap}, {kNoCutOuts}};
