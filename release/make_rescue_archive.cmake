# cmake -D ARCHIVE=... -D FOLDER=name -D PROGRAMS="a;b" -D FILES="c;d" -P make_rescue_archive.cmake
# Puts PROGRAMS (mode 755) and FILES (mode 644) in a folder FOLDER with their
# SHA256SUMS, and packs it into the gzipped tar ARCHIVE. The archive is the same bytes
# for the same files: names in order, fixed times, owner root, fixed modes, and no name
# or time in the gzip header.
cmake_minimum_required(VERSION 3.25)
get_filename_component(stage ${ARCHIVE} DIRECTORY)
set(stage ${stage}/rescue-archive-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${FOLDER})
set(sums "")
foreach(file IN LISTS PROGRAMS FILES)
    get_filename_component(name ${file} NAME)
    file(COPY_FILE ${file} ${stage}/${FOLDER}/${name})
    file(SHA256 ${stage}/${FOLDER}/${name} hash)
    string(APPEND sums "${hash}  ${name}\n")
    if(file IN_LIST PROGRAMS)
        set(mode OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
    else()
        set(mode "")
    endif()
    file(CHMOD ${stage}/${FOLDER}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${mode})
endforeach()
file(WRITE ${stage}/${FOLDER}/SHA256SUMS "${sums}")
file(CHMOD ${stage}/${FOLDER}/SHA256SUMS PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD ${stage}/${FOLDER} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# GNU tar's own format: no extended header with access or change times.
file(REMOVE ${ARCHIVE})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC
        tar --format=gnu --sort=name --mtime=2006-02-01T00:00:00Z --owner=0 --group=0 --numeric-owner
        -cf - ${FOLDER}
    COMMAND gzip -n -9
    WORKING_DIRECTORY ${stage}
    OUTPUT_FILE ${ARCHIVE}
    RESULTS_VARIABLE results)
file(REMOVE_RECURSE ${stage})
if(NOT results STREQUAL "0;0")
    file(REMOVE ${ARCHIVE})
    message(FATAL_ERROR "could not write ${ARCHIVE}")
endif()
