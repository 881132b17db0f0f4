# Run by CTest before the tests (see fiscora_tests): registers one test per
# GoogleTest suite of a test program, each twice, under the C locale and under a
# Brazilian one. A suite runs in one process: starting a program that loads the
# database engine, Qt and the crypto libraries costs more than most of its tests,
# and many such starts at once on every core slow each other down.
#
# Expects FISCORA_SUITES_PROGRAM, FISCORA_SUITES_PREFIX (the test names' first
# part), FISCORA_SUITES_LIST (where the registrations are kept between runs),
# FISCORA_SUITES_ENVIRONMENT and FISCORA_SUITES_TIMEOUT.
set(programa "${FISCORA_SUITES_PROGRAM}")
set(lista "${FISCORA_SUITES_LIST}")
set(prefixo "${FISCORA_SUITES_PREFIX}")

if(NOT EXISTS "${programa}")
  # Not built: one test that says so and fails, as the rest still runs.
  add_test("${prefixo}_NOT_BUILT" "${programa}")
  return()
endif()

# Listed again when the program, its settings or this script changed.
if(NOT EXISTS "${lista}" OR "${programa}" IS_NEWER_THAN "${lista}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${lista}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${lista}")
  execute_process(COMMAND env ${FISCORA_SUITES_ENVIRONMENT} "${programa}" --gtest_list_tests
    OUTPUT_VARIABLE saida ERROR_VARIABLE erros RESULT_VARIABLE resultado TIMEOUT 120)
  if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "${programa} --gtest_list_tests failed (${resultado}):\n${saida}${erros}")
  endif()
  # Suite lines start at the margin and end in a dot; the value comments of
  # parameterised suites go first, as they may hold anything.
  string(REGEX REPLACE "  #[^\n]*" "" saida "\n${saida}")
  string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_/]*\\." suites "${saida}")
  set(registros "")
  foreach(suite IN LISTS suites)
    string(STRIP "${suite}" suite)
    string(REGEX REPLACE "\\.$" "" suite "${suite}")
    foreach(sufixo IN ITEMS "" ".pt_BR")
      if(sufixo)
        set(locale "LC_ALL=pt_BR.UTF-8;LANG=pt_BR.UTF-8")
      else()
        set(locale "LC_ALL=C.UTF-8")
      endif()
      set(nome "${prefixo}.${suite}${sufixo}")
      string(APPEND registros
        "add_test([==[${nome}]==] [==[${programa}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${nome}]==] PROPERTIES TIMEOUT ${FISCORA_SUITES_TIMEOUT}\n"
        "  ENVIRONMENT [==[${FISCORA_SUITES_ENVIRONMENT};${locale}]==])\n")
    endforeach()
  endforeach()
  file(WRITE "${lista}" "${registros}")
endif()
include("${lista}")
