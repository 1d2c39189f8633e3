# Configures the project afresh with the ImGui backend search pointed at
# folders of our own: an empty one must stop the configure with one message
# naming the package and the folder; a later folder that holds the sources
# must be found. Run with cmake -P, given SOURCE_DIR, WORK_DIR, BACKEND_DIR
# (where the real sources are) and CXX_COMPILER.

file(REMOVE_RECURSE ${WORK_DIR})
set(empty "${WORK_DIR}/empty")
set(unpacked "${WORK_DIR}/unpacked/examples/backends")
file(MAKE_DIRECTORY ${empty} ${unpacked})
file(COPY ${BACKEND_DIR}/imgui_impl_glfw.cpp ${BACKEND_DIR}/imgui_impl_opengl3.cpp DESTINATION ${unpacked})

function(configure_with name search_dirs out_result out_output)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build-${name}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
            -DSKALDMARK_BUILD_TESTS=OFF -DSKALDMARK_BUILD_TOOLS=OFF
            "-DSKALDMARK_IMGUI_BACKEND_DIRS=${search_dirs}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake wraps long messages: compare with the line breaks taken out.
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

configure_with(missing "${empty}" result output)
if(result EQUAL 0)
  message(FATAL_ERROR "configured without the backend sources:\n${output}")
endif()
string(REGEX MATCHALL "CMake Error" errors "${output}")
list(LENGTH errors error_count)
string(FIND "${output}" "(package libimgui-dev) are not in ${empty}:" named)
if(NOT error_count EQUAL 1 OR named EQUAL -1)
  message(FATAL_ERROR "wanted one error naming libimgui-dev and ${empty}, got:\n${output}")
endif()

configure_with(unpacked "${empty};${unpacked}" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the sources in the second folder were not found:\n${output}")
endif()
