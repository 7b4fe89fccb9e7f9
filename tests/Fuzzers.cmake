# qp_fuzzer(NAME SOURCE LIBS...) — the libFuzzer target fuzz_NAME of tests/SOURCE, seeded from the folder
# corpus/NAME beside the source. `sh BUILD/fuzz/run_NAME SECONDS` runs it for that long, keeping what it
# learns in BUILD/fuzz/corpus/NAME (the seeds in the tree stay as they are); `make fuzz` runs them all and
# ctest gives each a short run. A finding is left in BUILD/fuzz/ as crash-* or timeout-*.
set(QP_FUZZ_TEST_SECONDS 5 CACHE STRING "How long ctest runs each fuzz target")
add_custom_target(fuzzers)

function(qp_fuzzer name source)
  set(target fuzz_${name})
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  target_compile_options(${target} PRIVATE ${QP_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${target})

  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR}/${source} DIRECTORY)
  set(seeds ${folder}/corpus/${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz/corpus/${name})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/run_${name}
       CONTENT "#!/bin/sh\n# ${target} for $1 seconds; further libFuzzer options may follow.\nseconds=$1; shift\nmkdir -p '${work}' && LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/FuzzLeaks.supp exec '$<TARGET_FILE:${target}>' -max_total_time=$seconds -timeout=30 -print_final_stats=1 -artifact_prefix='${CMAKE_BINARY_DIR}/fuzz/' \"$@\" '${work}' '${seeds}'\n")
  add_test(NAME ${target} COMMAND sh ${CMAKE_BINARY_DIR}/fuzz/run_${name} ${QP_FUZZ_TEST_SECONDS} -seed=1)
  set_tests_properties(${target} PROPERTIES TIMEOUT 120)
endfunction()

qp_fuzzer(instance_frames platform/shell/instance/fuzz/FrameDecoderFuzzer.cpp qp_device qp_resources)
qp_fuzzer(settings platform/kernel/settings/fuzz/SettingsFileFuzzer.cpp qp_kernel)
qp_fuzzer(code_pages platform/kernel/codepages/fuzz/CodePagesFuzzer.cpp qp_device)
qp_fuzzer(resources platform/kernel/resources/fuzz/ResourceFormatFuzzer.cpp qp_kernel)
qp_fuzzer(dialog_templates platform/user/dialogs/fuzz/DialogTemplateFuzzer.cpp qp_device qp_resources)
qp_fuzzer(resource_compiler tools/rc/fuzz/CompilerFuzzer.cpp qp_rc_lib qp_kernel)
qp_fuzzer(script platform/host/fuzz/ScriptFuzzer.cpp qp_device)
qp_fuzzer(command_line platform/host/fuzz/DeviceArgumentsFuzzer.cpp qp_device)
qp_fuzzer(text_file editor/fuzz/TextFileFuzzer.cpp qp_program qp_resources qp_device)
