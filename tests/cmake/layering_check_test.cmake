# Runs the layering check on a tree that breaks each rule once: it must fail and name exactly those
# places, and none of the allowed includes beside them.
# cmake -DCHECK=<check_layering.cmake> -DFIXTURE=<tree> -P layering_check_test.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected
  "cmake/Modules.cmake: the folder kit/extra has no skyline_module line"
  "cmake/Modules.cmake: kit/ghost is declared but there is no such folder"
  "cmake/Modules.cmake: kit/wheels depends on engine/net, which is not a module"
  "cmake/Modules.cmake: kit/wheels depends on engine/gfx, but only app may link the backends"
  "cmake/Modules.cmake: engine/gfx depends on kit/tyres, a higher layer"
  "cmake/Modules.cmake: kit/tyres depends on itself through kit/tyres -> kit/cars -> kit/tyres"
  "kit/cars/car.cpp:5: includes app/main.h: app is a higher layer than kit/cars"
  "kit/cars/car.cpp:8: includes kit/wheels/wheel.h: kit/cars does not declare kit/wheels"
  "kit/cars/car.h:3: a header includes kit/tyres/tyre.h: kit/cars must declare kit/tyres PUBLIC"
  "tests/kit/cars/car_test.cpp:3: includes engine/gfx/gfx.h: engine/gfx is not declared for the tests of kit/cars"
  "tests/engine/core/core_test.cpp:2: includes kit/cars/car.h: kit/cars is a higher layer than engine/core")
set(failures)
if(rc EQUAL 0)
  list(APPEND failures "the check passed")
endif()
foreach(e ${expected})
  string(FIND "${out}" "${e}\n" at)
  if(at EQUAL -1)
    list(APPEND failures "missing: ${e}")
  endif()
endforeach()
# The count shows that nothing else was flagged.
list(LENGTH expected n)
if(NOT out MATCHES "layering: ${n} problems")
  list(APPEND failures "expected ${n} problems")
endif()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}\n--- the check said:\n${out}")
endif()
message(STATUS "the check named all ${n} problems and nothing else")
