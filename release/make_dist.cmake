# cmake -D DIST_DIR=... -D ZIP=... -D FILES="a;b;..." -P make_dist.cmake
# Fills DIST_DIR with FILES and their SHA256SUMS, then zips it into ZIP under a
# "Scourwell" folder. The zip is the same bytes for the same files: fixed order,
# fixed time stamps, fixed modes.
file(REMOVE_RECURSE ${DIST_DIR})
file(MAKE_DIRECTORY ${DIST_DIR})
set(sums "")
set(names "")
foreach(file IN LISTS FILES)
    get_filename_component(name ${file} NAME)
    file(COPY_FILE ${file} ${DIST_DIR}/${name})
    file(SHA256 ${DIST_DIR}/${name} hash)
    string(APPEND sums "${hash}  ${name}\n")
    list(APPEND names ${name})
endforeach()
file(WRITE ${DIST_DIR}/SHA256SUMS "${sums}")
list(APPEND names SHA256SUMS)

# The zip holds the folder under the name a user sees once it is unpacked.
get_filename_component(stage ${ZIP} DIRECTORY)
set(stage ${stage}/dist-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/Scourwell)
set(paths "")
foreach(name IN LISTS names)
    file(COPY_FILE ${DIST_DIR}/${name} ${stage}/Scourwell/${name})
    file(CHMOD ${stage}/Scourwell/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND paths Scourwell/${name})
endforeach()
file(REMOVE ${ZIP})
# zip stores local times and, unless told -X, each file's access and change times
# too: fixed times, read as UTC, and no extra fields.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC touch -d "2006-02-01 00:00:00" ${paths}
    COMMAND_ERROR_IS_FATAL ANY
    WORKING_DIRECTORY ${stage})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X -D ${ZIP} ${paths}
    WORKING_DIRECTORY ${stage}
    RESULT_VARIABLE result)
file(REMOVE_RECURSE ${stage})
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not write ${ZIP}")
endif()
