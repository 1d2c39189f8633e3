// How each object class renders with each program kind.
#include "app/render_state.h"
#include "objects/object_kinds.h"
#include "objects/render_by_kind.h"

namespace {

constexpr KindActions kTreeKinds = {KindAction::Upload,  KindAction::Upload,  KindAction::Upload,
                                    KindAction::Upload,  KindAction::Message, KindAction::Upload,
                                    KindAction::Upload};
constexpr KindActions kFireflyKinds = {KindAction::Upload,  KindAction::Upload, KindAction::Upload,
                                       KindAction::Message, KindAction::Upload, KindAction::Upload,
                                       KindAction::Nothing};
// The reflecting object only takes part in the capture and its own draw.
constexpr KindActions kReflectingKinds = {KindAction::Nothing, KindAction::Nothing, KindAction::Nothing,
                                          KindAction::Nothing, KindAction::Nothing, KindAction::Upload,
                                          KindAction::Upload};

}  // namespace

Shader* Land::render(ShaderType kind) { return renderByKind(*this, kind, "Land", kStandardKinds, false); }

Shader* Cottage::render(ShaderType kind) {
    return renderByKind(*this, kind, "Cottage", kStandardKinds, normalMappingEnabled);
}

Shader* Bridge::render(ShaderType kind) {
    return renderByKind(*this, kind, "Bridge", kStandardKinds, normalMappingEnabled);
}

Shader* Viking::render(ShaderType kind) {
    return renderByKind(*this, kind, "Viking", kStandardKinds, normalMappingEnabled);
}

Shader* VikingSign::render(ShaderType kind) {
    return renderByKind(*this, kind, "VikingSign", kStandardKinds, normalMappingEnabled);
}

Shader* Skeleton::render(ShaderType kind) {
    return renderByKind(*this, kind, "Skeleton", kStandardKinds, normalMappingEnabled);
}

Shader* Sword::render(ShaderType kind) {
    return renderByKind(*this, kind, "Sword", kStandardKinds, normalMappingEnabled);
}

Shader* Shield::render(ShaderType kind) {
    return renderByKind(*this, kind, "Shield", kStandardKinds, normalMappingEnabled);
}

Shader* Axe::render(ShaderType kind) {
    return renderByKind(*this, kind, "Axe", kStandardKinds, normalMappingEnabled);
}

Shader* Tree::render(ShaderType kind) {
    return renderByKind(*this, kind, "Tree", kTreeKinds, isPine ? false : normalMappingEnabled);
}

Shader* Firefly::render(ShaderType kind) {
    return renderByKind(*this, kind, "Firefly", kFireflyKinds, normalMappingEnabled);
}

Shader* Test_EnironmentMappingObject::render(ShaderType kind) {
    return renderByKind(*this, kind, "Test_EnironmentMappingObject", kReflectingKinds, normalMappingEnabled);
}
