// How each object class renders with each program kind.
#include "objects/object_kinds.h"
#include "objects/render_by_kind.h"

namespace {

// One action per ShaderType, in the order of kProgramFiles in game_object.cpp. Trees upload for
// each kind except the fifth, whose program comes from the Firefly shader files.
constexpr KindActions kTreeKinds = {KindAction::Upload,  KindAction::Upload,  KindAction::Upload,
                                    KindAction::Upload,  KindAction::Message, KindAction::Upload,
                                    KindAction::Upload};
// The counterpart of the tree table: the fourth entry, the tree program, gets Message, and the
// seventh, the environment map program, gets Nothing.
constexpr KindActions kFireflyKinds = {KindAction::Upload,  KindAction::Upload, KindAction::Upload,
                                       KindAction::Message, KindAction::Upload, KindAction::Upload,
                                       KindAction::Nothing};
// The reflecting object only takes part in the capture and its own draw.
constexpr KindActions kReflectingKinds = {KindAction::Nothing, KindAction::Nothing, KindAction::Nothing,
                                          KindAction::Nothing, KindAction::Nothing, KindAction::Upload,
                                          KindAction::Upload};

}  // namespace

// Land shares kStandardKinds with the eight classes from Cottage to Axe, so a change to that table
// affects them all.
Shader* Land::render(ShaderType kind) { return renderByKind(*this, kind, "Land", kStandardKinds); }

Shader* Cottage::render(ShaderType kind) {
    return renderByKind(*this, kind, "Cottage", kStandardKinds);
}

Shader* Bridge::render(ShaderType kind) {
    return renderByKind(*this, kind, "Bridge", kStandardKinds);
}

Shader* Viking::render(ShaderType kind) {
    return renderByKind(*this, kind, "Viking", kStandardKinds);
}

Shader* VikingSign::render(ShaderType kind) {
    return renderByKind(*this, kind, "VikingSign", kStandardKinds);
}

Shader* Skeleton::render(ShaderType kind) {
    return renderByKind(*this, kind, "Skeleton", kStandardKinds);
}

// The sword keeps the standard table; kReflectingKinds serves the sphere alone.
Shader* Sword::render(ShaderType kind) {
    return renderByKind(*this, kind, "Sword", kStandardKinds);
}

Shader* Shield::render(ShaderType kind) {
    return renderByKind(*this, kind, "Shield", kStandardKinds);
}

Shader* Axe::render(ShaderType kind) {
    return renderByKind(*this, kind, "Axe", kStandardKinds);
}

Shader* Tree::render(ShaderType kind) {
    // Broadleaf trees and pines go through the same table, as isPine is not consulted here.
    return renderByKind(*this, kind, "Tree", kTreeKinds);
}

Shader* Firefly::render(ShaderType kind) {
    return renderByKind(*this, kind, "Firefly", kFireflyKinds);
}

Shader* Test_EnironmentMappingObject::render(ShaderType kind) {
    // The entries decide what is uploaded, not whether the model is drawn: GameObject::draw draws
    // with whatever non-null program comes back.
    return renderByKind(*this, kind, "Test_EnironmentMappingObject", kReflectingKinds);
}
