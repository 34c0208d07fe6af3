// As chamadas do sistema do backend de fita do Windows (a costura de
// FitaWindows.h).
#include "platform/win32/FitaWindows.h"

namespace plataforma {

namespace {

// Implements the tape call interface directly over Win32 and hands out one shared instance of it.
// CreateFileW, ReadFile and WriteFile signal failure through their result, so those paths turn it
// into a code here with GetLastError, which must run before any other system call can overwrite
// it. The tape functions already return a code and are passed through as they are.
uint32_t Ultimo(BOOL ok) {
    return ok ? 0 : static_cast<uint32_t>(::GetLastError());
}

class ChamadasDoSistema : public ChamadasDeFitaWindows {
  public:
    uint32_t Abre(const std::wstring& caminho, HANDLE& h) override {
        // Leitura e gravação, compartilhamento 0 (exclusivo), sem atributos.
        h = ::CreateFileW(caminho.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          0, nullptr);
        // On failure h is left as INVALID_HANDLE_VALUE, and must not be passed to Fecha.
        return Ultimo(h != INVALID_HANDLE_VALUE);
    }
    void Fecha(HANDLE h) override { ::CloseHandle(h); }
    uint32_t LeParametros(HANDLE h, DWORD operacao, DWORD& tamanho, void* bloco) override {
        // tamanho is both input and output: the caller sets the size of bloco, and the system may
        // write back the size it needs.
        return ::GetTapeParameters(h, operacao, &tamanho, bloco);
    }
    uint32_t DefineParametros(HANDLE h, DWORD operacao, void* bloco) override {
        return ::SetTapeParameters(h, operacao, bloco);
    }
    uint32_t DefinePosicao(HANDLE h, DWORD metodo, DWORD particao, DWORD baixo, DWORD alto,
                           BOOL imediato) override {
        return ::SetTapePosition(h, metodo, particao, baixo, alto, imediato);
    }
    uint32_t LePosicao(HANDLE h, DWORD tipo, DWORD& particao, DWORD& baixo, DWORD& alto) override {
        return ::GetTapePosition(h, tipo, &particao, &baixo, &alto);
    }
    uint32_t Prepara(HANDLE h, DWORD operacao, BOOL imediato) override {
        return ::PrepareTape(h, operacao, imediato);
    }
    uint32_t GravaMarcas(HANDLE h, DWORD tipo, DWORD quantidade, BOOL imediato) override {
        return ::WriteTapemark(h, tipo, quantidade, imediato);
    }
    uint32_t Apaga(HANDLE h, DWORD tipo, BOOL imediato) override {
        return ::EraseTape(h, tipo, imediato);
    }
    uint32_t Estado(HANDLE h) override { return ::GetTapeStatus(h); }
    uint32_t Le(HANDLE h, void* destino, DWORD n, DWORD& lidos) override {
        // With no OVERLAPPED structure the call blocks until the transfer ends, so lidos is final
        // on return.
        return Ultimo(::ReadFile(h, destino, n, &lidos, nullptr));
    }
    uint32_t Grava(HANDLE h, const void* origem, DWORD n, DWORD& gravados) override {
        return Ultimo(::WriteFile(h, origem, n, &gravados, nullptr));
    }
};

}  // namespace

std::shared_ptr<ChamadasDeFitaWindows> ChamadasDoSistemaParaFitaWindows() {
    // The static is built once, on first use, even with concurrent callers. The object has no
    // fields, so all tapes can share it.
    static auto chamadas = std::make_shared<ChamadasDoSistema>();
    return chamadas;
}

}  // namespace plataforma
