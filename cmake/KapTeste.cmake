# O GoogleTest: o instalado (libgtest-dev) na construção nativa; na construção
# cruzada, compilado aqui a partir das fontes que o pacote googletest põe em
# /usr/src/googletest (o Debian não tem as bibliotecas para o mingw).
set(KAP_GTEST_FONTES /usr/src/googletest CACHE PATH
    "Fontes do GoogleTest compiladas junto na construção cruzada")
if(KAP_TESTES AND CMAKE_CROSSCOMPILING AND NOT TARGET GTest::gtest)
  if(NOT EXISTS ${KAP_GTEST_FONTES}/CMakeLists.txt)
    message(FATAL_ERROR "Fontes do GoogleTest não achadas em ${KAP_GTEST_FONTES} "
                        "(pacote googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KAP_GTEST_FONTES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# kap_teste(nome FONTES a.cpp b.cpp BIBLIOTECAS kap_zip ...)
# Um executável GoogleTest registrado no CTest, caso a caso.
function(kap_teste nome)
  cmake_parse_arguments(T "" "" "FONTES;BIBLIOTECAS" ${ARGN})
  if(NOT KAP_TESTES)
    return()
  endif()
  if(NOT TARGET GTest::gtest)
    find_package(GTest REQUIRED)
  endif()
  if(NOT T_FONTES)
    return()
  endif()
  add_executable(${nome} ${T_FONTES})
  target_link_libraries(${nome} PRIVATE ${T_BIBLIOTECAS} GTest::gtest GTest::gtest_main)
  set_target_properties(${nome} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testes)
  include(GoogleTest)
  gtest_discover_tests(${nome} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KAP_BIN=${KAP_BIN_DOS_TESTES};QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
