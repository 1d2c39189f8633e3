# The Python 3 that imports RenderDoc's module: the distribution installs it
# for the system's interpreter, which need not be the first python3 on PATH
# (a pyenv or a virtual environment comes first there). With none, the first
# one found runs the test, which then skips and says why.
#
#   find_renderdoc_python(<variable>)
function(find_renderdoc_python variable)
  find_program(SKALDMARK_PYTHON3 python3)
  set(found "")
  foreach(candidate ${SKALDMARK_PYTHON3} /usr/bin/python3)
    if(EXISTS "${candidate}")
      execute_process(COMMAND "${candidate}" -c "import renderdoc"
        RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
      if(NOT failed)
        set(found "${candidate}")
        break()
      endif()
    endif()
  endforeach()
  if(NOT found)
    set(found "${SKALDMARK_PYTHON3}")
  endif()
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()
