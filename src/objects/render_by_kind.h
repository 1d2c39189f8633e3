#pragma once

#include <array>

#include "objects/shader_type.h"

class GameObject;
class Shader;

// What a class does when rendered with a kind: upload that kind's uniforms,
// print "<KIND> is not implemented for <Class>!", or nothing at all. In the
// last two cases the kind's program is still returned and drawn with.
enum class KindAction { Upload, Message, Nothing };
using KindActions = std::array<KindAction, kShaderTypeCount>;

// The common rule set: every kind but TREE_SHADER and FIREFLY is uploaded.
constexpr KindActions kStandardKinds = {KindAction::Upload,  KindAction::Upload,  KindAction::Upload,
                                        KindAction::Message, KindAction::Message, KindAction::Upload,
                                        KindAction::Upload};

// Renders `object` with `kind` under the class's rules. The SHADOW_SHADER
// upload's normal-mapping switch is off for objects whose lit program leaves
// normal mapping out (program_omissions.h). A value outside the ShaderType
// range prints one line and returns null (nothing is drawn).
Shader* renderByKind(GameObject& object, ShaderType kind, const char* className, const KindActions& actions);
