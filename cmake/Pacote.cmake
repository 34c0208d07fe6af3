# O pacote Debian: cpack -G DEB na pasta de construção. As dependências das
# bibliotecas vêm do dpkg-shlibdeps (do dpkg-dev, que o build-essential traz).
# No Windows, um ZIP com a pasta dos programas (cpack -G ZIP).
set(KAP_MANTENEDOR "Equipe do K.A.P Restaura <kap-restaura@localhost>"
    CACHE STRING "Mantenedor declarado no pacote Debian")

set(CPACK_PACKAGE_NAME kap-restaura)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KAP_MANTENEDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "restaura backups ZIP e fitas do K.A.P Backup")
set(CPACK_STRIP_FILES TRUE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kap-restaura-${PROJECT_VERSION}-windows-x86_64)
  include(CPack)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# O navegador da ajuda (xdg-open) e os ícones do tema padrão.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, hicolor-icon-theme")
# A primeira linha da descrição é o resumo acima; o CPack recua as outras.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "O K.A.P Restaura restaura, numa máquina onde o K.A.P Backup não está instalado,
os arquivos dos backups que ele grava: arquivos ZIP (um arquivo, partes
numeradas ou discos) e volumes de fita no formato do produto, com datas,
atributos e conferência de CRC-32.

kap-restaura é o programa com janelas (Qt 6); kap-restaura-cli faz o mesmo
trabalho sem janelas, para servidores e scripts.")
include(CPack)
