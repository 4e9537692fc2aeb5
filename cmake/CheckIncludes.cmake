# Fails when a source under `folder` includes a layer that does not match `allowed`.
file(GLOB_RECURSE sources ${folder}/*.cpp ${folder}/*.h)
foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"")
    list(FILTER includes EXCLUDE REGEX "\"(${allowed})/|\\.moc\"")
    if(includes)
        message(SEND_ERROR "${source} reaches outside its layer (${allowed}): ${includes}")
    endif()
endforeach()
