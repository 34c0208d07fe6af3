// Peças internas do back end Windows (só src/platform/win32 usa): texto largo do
// sistema, identificadores com RAII, caminhos do programa para as funções W.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Texto.h"
#include "platform/Arquivos.h"

namespace plataforma::win32 {

// O texto do programa como as funções W o recebem (wchar_t tem 16 bits aqui).
inline std::wstring Largo(WideStringView s) {
    return std::wstring(s.begin(), s.end());
}
inline WideString DoSistema(std::wstring_view s) {
    return WideString(s.begin(), s.end());
}

inline uint32_t UltimoErro() {
    return static_cast<uint32_t>(::GetLastError());
}

inline HANDLE Handle(IdentificadorNativo id) {
    return reinterpret_cast<HANDLE>(id);
}
inline IdentificadorNativo Identificador(HANDLE h) {
    return reinterpret_cast<IdentificadorNativo>(h);
}

// Um HANDLE do sistema, fechado no destrutor (CloseHandle). Só movível.
class HandleDoSistema {
  public:
    HandleDoSistema() = default;
    explicit HandleDoSistema(HANDLE h) : pHandle(h) {}
    ~HandleDoSistema() { Fecha(); }
    HandleDoSistema(HandleDoSistema&& outro) noexcept : pHandle(outro.pHandle) {
        outro.pHandle = INVALID_HANDLE_VALUE;
    }
    HandleDoSistema& operator=(HandleDoSistema&& outro) noexcept {
        if (this != &outro) {
            Fecha();
            pHandle = outro.pHandle;
            outro.pHandle = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    HandleDoSistema(const HandleDoSistema&) = delete;
    HandleDoSistema& operator=(const HandleDoSistema&) = delete;

    bool Valido() const { return pHandle != INVALID_HANDLE_VALUE && pHandle != nullptr; }
    HANDLE Get() const { return pHandle; }
    void Fecha() {
        if (Valido()) {
            ::CloseHandle(pHandle);
        }
        pHandle = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE pHandle = INVALID_HANDLE_VALUE;
};

// Caminho do programa -> o que vai às funções W. "/" vira "\"; com "\\?\" ou
// "\\.\" vai como está; "X:\..." e "\\servidor\pasta..." são resolvidos pelo texto
// ("." e "..", GetFullPathNameW) e ganham o prefixo longo ("\\?\", "\\?\UNC\"),
// de modo que nenhum caminho esbarra em MAX_PATH. "X:" sozinho é a raiz da
// unidade. Relativos (e "\pasta", "X:pasta") respondem 3; um NUL, 123.
uint32_t CaminhoDoSistema(const WideString& caminho, std::wstring& saida);
// O mesmo caminho sem o prefixo longo, em UTF-8: o que as falhas injetadas
// comparam com os prefixos programados ("C:\...", "\\servidor\pasta\...").
std::string NativoDasFalhas(const std::wstring& sistema);

// Abaixo de uma pasta confinada (ver Confinamento.h): cada pasta entre ela e o
// último nome aberta sem seguir pontos de reparse, conferida e presa (sem
// FILE_SHARE_DELETE: ninguém a renomeia nem a apaga) enquanto o objeto existe. A
// chamada sobre o último nome vem depois, com o caminho preso.
class NiveisPresos {
  public:
    // sistema: o caminho já para as funções W. 0, ou kPassaPorLink (um ponto de
    // reparse no caminho), 3 (falta um nível, ou um arquivo no meio) e os do sistema.
    uint32_t Prende(const std::wstring& sistema);
    bool Confinado() const { return pConfinado; }
    // Para CreateFileW sobre o último nome: confinado, sem seguir um ponto de reparse.
    DWORD SemSeguir() const { return pConfinado ? FILE_FLAG_OPEN_REPARSE_POINT : 0; }
    // Confinado, o item aberto é um ponto de reparse: kPassaPorLink; senão 0.
    uint32_t RecusaReparse(HANDLE h) const;

  private:
    bool pConfinado = false;
    std::vector<HandleDoSistema> pNiveis;
};

FileTime DeFileTime(const FILETIME& ft);
FILETIME ParaFileTime(FileTime t);

}  // namespace plataforma::win32
