# Each layer (engine, kit, game) is its own static library. Its headers are reachable only as
# "<layer>/..." through an include root that exists per layer, so a target that does not link a
# layer cannot include it: engine cannot include kit or game, kit cannot include game.
function(sniper_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    # A layer with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# Component classes register themselves from static initialisers, so executables take every
# object file of the layers, not only the ones something refers to.
function(sniper_link_layers target)
  target_link_libraries(${target} PRIVATE game)
  # One option: CMake folds repeated identical options, so separate --whole-archive pairs per
  # layer would lose all but the first.
  set(archives "")
  foreach(layer game kit engine)
    get_target_property(kind ${layer} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      string(APPEND archives " $<TARGET_FILE:${layer}>")
      add_dependencies(${target} ${layer})
    endif()
  endforeach()
  target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive${archives} -Wl,--no-whole-archive")
endfunction()
