set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Forms spend their time inside Qt, so they are optimised lightly and compile fast; the platform layer asks for more,
# and so do the few files that go over every line of a year.
# Declarations name only the members they need, hence no warning about the others.
add_compile_options(-O1 -fPIC -Wall -Wextra -Werror -Wno-missing-field-initializers)
add_compile_definitions(QT_NO_KEYWORDS QT_NO_DEBUG)

find_program(ccache ccache)
if(ccache)
    # Relative paths let several checkouts share one cache; the sloppiness is what precompiled headers need.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ccache})
    # Qt would put the checkout's path into every test's command line.
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
endif()

find_program(mold mold)
if(mold)
    # Otherwise mold goes on in the background, and a program that is started at once is still "busy".
    add_link_options(-fuse-ld=mold LINKER:--no-fork)
endif()
