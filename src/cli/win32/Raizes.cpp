// As unidades e os compartilhamentos no Windows: existem quando montados.
#include <windows.h>

#include "cli/Sistema.h"

bool RaizExiste(const std::u16string& raiz) {
    const std::wstring largo(raiz.begin(), raiz.end());
    if (raiz.size() == 3) {
        return GetDriveTypeW(largo.c_str()) != DRIVE_NO_ROOT_DIR;
    }
    return GetFileAttributesW(largo.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ComoTerARaiz(bool unidade, const std::string&) {
    return std::string(unidade ? "conecte-a (ou mapeie-a com net use)" : "conecte-o");
}
