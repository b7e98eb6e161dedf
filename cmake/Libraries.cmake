# One static library per folder of src/engine and src/game, each naming the libraries it uses.
#
# A library's headers are seen through a view of the source tree that holds its own folder only
# (build/include/<library>/engine/core -> src/engine/core), so a file can include the headers of
# the libraries its target links and no others: an include in the wrong direction fails to build.
function(menagerie_library name)
  cmake_parse_arguments(LIB "" "FOLDER" "PUBLIC;PRIVATE" ${ARGN})
  set(folder ${PROJECT_SOURCE_DIR}/src/${LIB_FOLDER})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)

  set(view ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(parent ${view}/${LIB_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${view}/${LIB_FOLDER})
    file(CREATE_LINK ${folder} ${view}/${LIB_FOLDER} SYMBOLIC)
  endif()

  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${view})
    target_link_libraries(${name} PUBLIC ${LIB_PUBLIC} PRIVATE menagerie_warnings ${LIB_PRIVATE})
  else()
    # A folder of headers only (templates) is a library all the same.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${view})
    target_link_libraries(${name} INTERFACE ${LIB_PUBLIC})
  endif()
  set_property(GLOBAL APPEND PROPERTY MENAGERIE_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY MENAGERIE_FOLDER ${LIB_FOLDER})
  set_property(TARGET ${name} PROPERTY MENAGERIE_HEADERS ${headers})
endfunction()
