# Lays out the content folder the tests run on: a link to every shipped file, except where
# tests/fixtures/content holds a file of the same path, which is linked instead. Those are the
# balance tables (prices, costs, curves, loot, rewards, quest targets) with the values the tests
# state, so retuning the shipped game changes no test.
#   cmake -DSHIPPED=<content> -DFIXTURES=<tests/fixtures/content> -DOUT=<folder> -P test_content.cmake
cmake_minimum_required(VERSION 3.20)
file(GLOB_RECURSE shipped RELATIVE "${SHIPPED}" "${SHIPPED}/*")
file(GLOB_RECURSE fixtures RELATIVE "${FIXTURES}" "${FIXTURES}/*")
file(REMOVE_RECURSE "${OUT}.new")
foreach(f IN LISTS shipped fixtures)
  set(from "${SHIPPED}/${f}")
  if(f IN_LIST fixtures)
    set(from "${FIXTURES}/${f}")
  endif()
  get_filename_component(parent "${OUT}.new/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${from}" "${OUT}.new/${f}" SYMBOLIC)
endforeach()
file(REMOVE_RECURSE "${OUT}")
file(RENAME "${OUT}.new" "${OUT}")
