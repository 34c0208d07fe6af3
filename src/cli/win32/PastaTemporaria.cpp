// A pasta temporária e o link dos discos no Windows.
#include <windows.h>

#include <random>
#include <stdexcept>
#include <system_error>

#include "cli/Sistema.h"

std::string CriaPastaTemporariaCli(const std::string& prefixo) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (!ec) {
        std::random_device aleatorio;
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            char sufixo[16];
            std::snprintf(sufixo, sizeof sufixo, "%08x", static_cast<unsigned>(aleatorio()));
            const std::filesystem::path pasta = base / CaminhoFs(prefixo + sufixo);
            if (CreateDirectoryW(pasta.c_str(), nullptr)) {
                return TextoFs(pasta);
            }
            if (GetLastError() != ERROR_ALREADY_EXISTS) {
                break;
            }
        }
    }
    throw std::runtime_error("não foi possível criar uma pasta temporária");
}

bool ApontaLink(const std::filesystem::path& link, const std::filesystem::path& alvo) {
    std::error_code ec;
    std::filesystem::remove(link, ec);
    const std::filesystem::path absoluto = std::filesystem::absolute(alvo, ec);
    if (ec) {
        return false;
    }
    // Um link físico pede a mesma unidade; a cópia serve sempre.
    return CreateHardLinkW(link.c_str(), absoluto.c_str(), nullptr) ||
           CopyFileW(absoluto.c_str(), link.c_str(), TRUE);
}
