/*
 * Renders the scene into a cube map around each environment-mapped object, then draws those
 * objects, either with their captures or with the lit-pass program. Each capture borrows the
 * scene's camera, so captureEnvironmentMaps restores the main one after the last. Captures and
 * objects are matched by list index, so the order of scene.environmentObjects must not change
 * between capturing and drawing. Scene::render does not draw the objects in that list, so an
 * object does not appear in its own capture.
 */
#include "scene/environment_capture.h"

#include <iostream>

#include "app/config.h"
#include "camera/camera.h"
#include "gpu/cube_map.h"
#include "gpu/debug_group.h"
#include "gpu/object_label.h"
#include "objects/render_by_kind.h"
#include "scene/scene.h"
#include "lighting/fog_colour.h"

// All the work happens during construction: it needs a current GL context and a scene that is
// ready to render, and it leaves the scene's camera changed.
EnvironmentCapture::EnvironmentCapture(int size, glm::vec3 position, Scene* scene)
    : size(size), position(position), scene(scene) {
    cubeMap = createCubeMap(size, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, "reflection");
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    // Limiting the texture to level 0 keeps it complete for sampling without any mipmaps.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    // Never released: the scene's camera keeps pointing at it until the
    // start-up work points it back at the main camera.
    auto* faceCamera = new CubeMapCamera(position);
    // Scene::render views the scene through this pointer, so it must be swapped before the first
    // face is drawn.
    scene->camera = faceCamera;

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    labelObject(GL_FRAMEBUFFER, framebuffer, "reflection capture");
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    labelObject(GL_RENDERBUFFER, depthBuffer, "reflection capture: depth");
    // The one depth buffer serves all six faces in turn, which is why each turn of the loop clears
    // depth along with colour.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, size, size);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glViewport(0, 0, size, size);

    static const char* const kFaces[6] = {"reflection face +x", "reflection face -x", "reflection face +y",
                                          "reflection face -y", "reflection face +z", "reflection face -z"};
    const DebugGroup capturing("reflection capture");
    for (int face = 0; face < 6; ++face) {
        const DebugGroup faceGroup(kFaces[face]);
        // The face constants are consecutive in the order +x, -x, +y, -y, +z, -z, the same as
        // kFaces: face 3 is GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, cubeMap,
                               0);
        faceCamera->setFace(face);
        useFogClearColour();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(BASIC_SHADER);
    }

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        reportFramebufferStatus(status);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Back to the settings' size; the lit pass sets its own viewport anyway.
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    // The cube map is a separate object and outlives the framebuffer it was attached to; the two
    // members keep their old numbers, which no longer name anything.
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteFramebuffers(1, &framebuffer);
}

void reportFramebufferStatus(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        std::cout << "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT" << std::endl;
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        std::cout << "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT" << std::endl;
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED:
        std::cout << "GL_FRAMEBUFFER_UNSUPPORTED" << std::endl;
        break;
    default:
        break;
    }
}

std::vector<EnvironmentCapture> captureEnvironmentMaps(Scene& scene) {
    std::vector<EnvironmentCapture> captures;
    // The position is read once here, so moving an object later does not update its capture.
    // Copies made as the vector grows share the same texture name, and no destructor deletes it.
    for (GameObject* object : *scene.environmentObjects)
        captures.emplace_back(kEnvironmentMapSize, object->position, &scene);
    // With an empty list no capture ran, so the camera was never swapped and is left as it is.
    if (!scene.environmentObjects->empty())
        scene.camera = &mainCamera;
    return captures;
}

void drawEnvironmentObjects(Scene& scene, const std::vector<EnvironmentCapture>& captures) {
    for (size_t k = 0; k < captures.size(); ++k) {
        // Captures beyond the end of the object list are skipped; objects beyond the last capture
        // are not drawn here.
        if (k >= scene.environmentObjects->size())
            continue;
        GameObject* object = (*scene.environmentObjects)[k];
        object->environmentCubeMap = captures[k].cubeMap;
        glEnable(GL_CULL_FACE);
        object->draw(ENVIRONMENT_SHADER, scene.camera, scene.frustum, true);
        // Culling is left off after each object, whatever its state was before the call.
        glDisable(GL_CULL_FACE);
    }
}

void drawEnvironmentObjectsLit(Scene& scene) {
    for (GameObject* object : *scene.environmentObjects) {
        // The class takes no part in the lit pass, so its upload is made here.
        object->camera = scene.camera;
        // This call is given no camera, so the object's own is set first.
        uploadKindUniforms(*object, SHADOW_SHADER);
        glEnable(GL_CULL_FACE);
        object->draw(SHADOW_SHADER, scene.camera, scene.frustum, true);
        glDisable(GL_CULL_FACE);
    }
}
