#pragma once

class ProgramVariants;
class Scene;

// The lit pass drawn again as lines over the picture, in one flat colour:
// every triangle the lit pass shaded (front faces, after culling), the
// environment-mapped objects among them.
void drawWireframeOver(Scene& scene, ProgramVariants& variants);
