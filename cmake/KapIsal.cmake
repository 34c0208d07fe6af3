# A ISA-L (pacote libisal-dev): inflate e CRC-32 várias vezes mais rápidos que os da
# zlib. Com KAP_ISAL=ON (padrão) ela é usada quando está instalada; sem ela, a zlib
# faz os dois trabalhos e os resultados são os mesmos. KAP_ISAL=EXIGIR falha a
# configuração quando ela falta.
set(KAP_ISAL ON CACHE STRING "Usa a ISA-L no inflate e na CRC-32: ON (se houver), OFF ou EXIGIR")
set_property(CACHE KAP_ISAL PROPERTY STRINGS ON OFF EXIGIR)

add_library(kap_isal INTERFACE)
set(KAP_TEM_ISAL OFF)
if(NOT KAP_ISAL STREQUAL "OFF")
  find_path(KAP_ISAL_INCLUDE isa-l/igzip_lib.h)
  find_library(KAP_ISAL_BIBLIOTECA isal)
  if(KAP_ISAL_INCLUDE AND KAP_ISAL_BIBLIOTECA)
    set(KAP_TEM_ISAL ON)
    target_include_directories(kap_isal INTERFACE ${KAP_ISAL_INCLUDE})
    target_link_libraries(kap_isal INTERFACE ${KAP_ISAL_BIBLIOTECA})
    target_compile_definitions(kap_isal INTERFACE KAP_COM_ISAL=1)
  elseif(KAP_ISAL STREQUAL "EXIGIR")
    message(FATAL_ERROR "KAP_ISAL=EXIGIR e a ISA-L não foi achada (instale libisal-dev)")
  endif()
endif()
message(STATUS "Inflate e CRC-32 pela ISA-L: ${KAP_TEM_ISAL} (OFF: pela zlib)")
