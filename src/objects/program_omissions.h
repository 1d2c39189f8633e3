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

// What a viewer taking the frame apart leaves out of the lit pass's program
// (and, where it has the code, the environment-mapped object's): each names
// code that the plain frame's programs keep and these builds drop, so
// switching a technique off never adds a branch to the plain frame.
inline const std::string kNoShadows = "NO_SHADOWS";
// One exact depth comparison instead of the filtered shadow.
inline const std::string kExactShadows = "EXACT_SHADOWS";
inline const std::string kNoFog = "NO_FOG";
// The sky's hemisphere light; the moon's key light stays.
inline const std::string kNoSky = "NO_SKY";
inline const std::string kNoFireflyLight = "NO_FIREFLY_LIGHT";
// What the lit pass's program shows instead of the colour: the shading
// normal, the lighting on white surfaces, the fog's share, or one flat colour
// (the defines that follow it, e.g. "FLAT_COLOUR vec3(1.0)").
inline const std::string kShowNormals = "SHOW_NORMALS";
inline const std::string kShowLighting = "SHOW_LIGHTING";
inline const std::string kShowFogShare = "SHOW_FOG_SHARE";
inline const std::string kFlatColour = "FLAT_COLOUR";
// Drawn into several samples a pixel: a cut-out's edge becomes the share of
// the samples it covers (alpha to coverage) instead of a hard test.
inline const std::string kAlphaToCoverage = "ALPHA_TO_COVERAGE";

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
