// Apagar, renomear, criar e remover pastas pelo próprio sistema.
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

uint32_t Resultado(BOOL ok) {
    return ok ? erro::kSucesso : win32::UltimoErro();
}

// O caminho para as funções W e, abaixo de uma pasta confinada, os níveis presos.
uint32_t Caminho(const WideString& caminho, std::wstring& sistema, win32::NiveisPresos& niveis) {
    if (uint32_t r = win32::CaminhoDoSistema(caminho, sistema)) {
        return r;
    }
    return niveis.Prende(sistema);
}

// Os dois caminhos de uma troca de nome.
uint32_t Caminhos(const WideString& de, const WideString& para, std::wstring& sistemaDe,
                  std::wstring& sistemaPara, win32::NiveisPresos& niveisDe,
                  win32::NiveisPresos& niveisPara) {
    if (uint32_t r = Caminho(de, sistemaDe, niveisDe)) {
        return r;
    }
    return Caminho(para, sistemaPara, niveisPara);
}

}  // namespace

uint32_t ApagaArquivoDoSistema(const WideString& caminho) {
    std::wstring sistema;
    win32::NiveisPresos niveis;
    if (uint32_t r = Caminho(caminho, sistema, niveis)) {
        return r;
    }
    // Pasta e arquivo somente leitura respondem 5; um link é apagado como link.
    return Resultado(::DeleteFileW(sistema.c_str()));
}

uint32_t CriaPastaDoSistema(const WideString& caminho) {
    std::wstring sistema;
    win32::NiveisPresos niveis;
    if (uint32_t r = Caminho(caminho, sistema, niveis)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::CriaPasta, win32::NativoDasFalhas(sistema))) {
        return r;
    }
    return Resultado(::CreateDirectoryW(sistema.c_str(), nullptr));
}

uint32_t RemovePastaDoSistema(const WideString& caminho) {
    std::wstring sistema;
    win32::NiveisPresos niveis;
    if (uint32_t r = Caminho(caminho, sistema, niveis)) {
        return r;
    }
    return Resultado(::RemoveDirectoryW(sistema.c_str()));  // 145 não vazia, 267 não é pasta
}

uint32_t RenomeiaArquivo(const WideString& de, const WideString& para) {
    std::wstring sistemaDe, sistemaPara;
    win32::NiveisPresos niveisDe, niveisPara;
    if (uint32_t r = Caminhos(de, para, sistemaDe, sistemaPara, niveisDe, niveisPara)) {
        return r;
    }
    if (uint32_t r =
            falhas::Confere(falhas::Chamada::Renomeia, win32::NativoDasFalhas(sistemaPara))) {
        return r;
    }
    return Resultado(::MoveFileExW(sistemaDe.c_str(), sistemaPara.c_str(), 0));  // 183 já existe
}

uint32_t SubstituiArquivo(const WideString& de, const WideString& para) {
    std::wstring sistemaDe, sistemaPara;
    win32::NiveisPresos niveisDe, niveisPara;
    if (uint32_t r = Caminhos(de, para, sistemaDe, sistemaPara, niveisDe, niveisPara)) {
        return r;
    }
    if (::MoveFileExW(sistemaDe.c_str(), sistemaPara.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return erro::kSucesso;
    }
    const uint32_t r = win32::UltimoErro();
    // Um somente leitura no destino também é substituído, como no POSIX (o sistema
    // recusa com 5): sem o atributo, e de volta com ele se ainda assim falhar.
    const DWORD a = ::GetFileAttributesW(sistemaPara.c_str());
    if (r != erro::kAcessoNegado || a == INVALID_FILE_ATTRIBUTES ||
        (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != FILE_ATTRIBUTE_READONLY ||
        !::SetFileAttributesW(sistemaPara.c_str(), a & ~FILE_ATTRIBUTE_READONLY)) {
        return r;
    }
    if (::MoveFileExW(sistemaDe.c_str(), sistemaPara.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return erro::kSucesso;
    }
    const uint32_t denovo = win32::UltimoErro();
    ::SetFileAttributesW(sistemaPara.c_str(), a);
    return denovo;
}

}  // namespace plataforma
