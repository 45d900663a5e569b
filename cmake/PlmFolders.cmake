# Include paths per folder instead of one for the whole tree. Every include
# names its folder ("world/world.h"), and a target finds a folder's headers
# only when it links one of that folder's targets, directly or through a
# PUBLIC link: a folder that includes what it does not link fails to build.
#
# For folder F (a path below the source tree, such as "world" or
# "tools/headless") the build tree gets include/<F with / as _>/F, a link to
# the source folder, and that directory becomes an include path.

# The include directory of `folder`, made on first use, into `out`.
function(plm_folder_include_dir folder out)
    string(REPLACE "/" "_" tag "${folder}")
    set(root ${CMAKE_BINARY_DIR}/include/${tag})
    set(link ${root}/${folder})
    if(NOT IS_SYMLINK ${link})
        get_filename_component(parent ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
    set(${out} ${root} PARENT_SCOPE)
endfunction()

# plm_folder(FOLDER TARGET...): the targets of FOLDER give its headers to
# themselves and to everything that links them.
function(plm_folder folder)
    plm_folder_include_dir(${folder} dir)
    foreach(target ${ARGN})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            target_include_directories(${target} INTERFACE ${dir})
        else()
            target_include_directories(${target} PUBLIC ${dir})
        endif()
    endforeach()
endfunction()
