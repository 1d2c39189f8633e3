/*
 * Outlines boxes by drawing one shared set of unit cube edges once per box, with a model matrix
 * that stretches the cube over that box. The constructor uploads the edges once; each draw sets
 * the camera matrices once and then only the model matrix changes.
 */
#include "inspect/bounding_box_view.h"

#include <glad/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "camera/camera.h"
#include "gpu/object_label.h"

namespace {

// The twelve edges of the unit cube, as line ends; each box scales it over itself.
std::vector<float> unitCubeEdges() {
    std::vector<float> ends;
    for (int axis = 0; axis < 3; ++axis)
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                for (int end = 0; end < 2; ++end) {
                    // The corner runs along one axis while a and b fix the other two. With axis 1,
                    // a 1 and b 0 the ends are (0,0,1) and (0,1,1). Three axes, four edges each
                    // and two ends give 24 vertices.
                    float corner[3];
                    corner[axis] = static_cast<float>(end);
                    corner[(axis + 1) % 3] = static_cast<float>(a);
                    corner[(axis + 2) % 3] = static_cast<float>(b);
                    ends.insert(ends.end(), corner, corner + 3);
                }
    return ends;
}

}  // namespace

BoundingBoxView::BoundingBoxView() {
    const std::vector<float> edges = unitCubeEdges();
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    labelObject(GL_VERTEX_ARRAY, vertexArray_, "bounding box edges");
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    labelObject(GL_BUFFER, vertexBuffer_, "bounding box edges");
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(edges.size() * sizeof(float)), edges.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

void BoundingBoxView::draw(const std::vector<WorldBox>& boxes, Camera& camera, unsigned int program) const {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(camera.projectionMatrix()));
    glUniformMatrix4fv(glGetUniformLocation(program, "view"), 1, GL_FALSE, glm::value_ptr(camera.viewMatrix()));
    const GLint model = glGetUniformLocation(program, "model");
    // Every line fragment passes the depth test, so edges behind drawn surfaces still show;
    // GL_LESS is put back after the loop for later draws.
    glDepthFunc(GL_ALWAYS);
    glBindVertexArray(vertexArray_);
    for (const WorldBox& box : boxes) {
        // The scale applies first, then the move: on an axis from 2 to 5, corner 0 lands on 2 and
        // corner 1 on 0 * 3 + 3 + 2 = 5.
        const glm::mat4 boxMatrix = glm::scale(glm::translate(glm::mat4(1.0f), box.min), box.max - box.min);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(boxMatrix));
        glDrawArrays(GL_LINES, 0, 24);
    }
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
}
