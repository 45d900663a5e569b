# Packs every BMP of a folder, in name order, into one Allegro datafile with
# the `dat` tool, as 16-bit bitmaps with whole-file compression and without
# the grabber's own information, and checks the result holds exactly COUNT
# bitmaps and nothing else.
# cmake -DDAT=path/to/dat -DSOURCE_DIR=dir -DOUTPUT=file.dat -DCOUNT=n -P pack_datafile.cmake

foreach(var DAT SOURCE_DIR OUTPUT COUNT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "pack_datafile: ${var} is not set")
    endif()
endforeach()

file(GLOB pictures "${SOURCE_DIR}/*.bmp")
list(SORT pictures)
list(LENGTH pictures found)
if(NOT found EQUAL COUNT)
    message(FATAL_ERROR "pack_datafile: ${SOURCE_DIR} holds ${found} pictures, expected ${COUNT}")
endif()

# dat adds to an existing file, so start from nothing; a failed run must not
# leave a file behind that looks up to date.
set(partial "${OUTPUT}.partial")
file(REMOVE "${partial}")
execute_process(
    COMMAND "${DAT}" -a -t BMP -bpp 16 -s1 -c2 "${partial}" ${pictures}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE log
    ERROR_VARIABLE log)
if(NOT result EQUAL 0 OR log MATCHES "Error")
    file(REMOVE "${partial}")
    message(FATAL_ERROR "pack_datafile: dat failed:\n${log}")
endif()

# The listing must show COUNT bitmaps and no other object (no GrabberInfo).
execute_process(COMMAND "${DAT}" -l "${partial}" OUTPUT_VARIABLE listing RESULT_VARIABLE result)
string(REGEX MATCHALL "(^|\n)- [^\n]*" objects "${listing}")
string(REGEX MATCHALL "(^|\n)- BMP [^\n]*" bitmaps "${listing}")
list(LENGTH objects object_count)
list(LENGTH bitmaps bitmap_count)
if(NOT result EQUAL 0 OR NOT object_count EQUAL COUNT OR NOT bitmap_count EQUAL COUNT
   OR listing MATCHES "GrabberInfo")
    file(REMOVE "${partial}")
    message(FATAL_ERROR "pack_datafile: ${OUTPUT} lists ${object_count} objects, ${bitmap_count} bitmaps, "
                        "expected ${COUNT} bitmaps only:\n${listing}")
endif()
file(RENAME "${partial}" "${OUTPUT}")
