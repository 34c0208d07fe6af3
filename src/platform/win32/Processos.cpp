// Processos no Windows: CreateProcessW com a linha de comando remontada pelas
// regras do sistema, e o abridor do shell (ShellExecuteExW).
#include <windows.h>
// (shellapi.h depois de windows.h)
#include <shellapi.h>

#include <mutex>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/Processos.h"
#include "platform/win32/Win32.h"

namespace plataforma {

class EstadoDeProcesso {
  public:
    EstadoDeProcesso(HANDLE processo, DWORD id) : pProcesso(processo), pId(id) {}

    uint32_t Espera() {
        std::lock_guard<std::mutex> trava(pTrava);
        DWORD codigo = 1;
        ::WaitForSingleObject(pProcesso.Get(), INFINITE);
        ::GetExitCodeProcess(pProcesso.Get(), &codigo);
        return codigo;
    }

    DWORD Id() const { return pId; }

  private:
    std::mutex pTrava;
    win32::HandleDoSistema pProcesso;
    const DWORD pId;
};

InformacaoDeProcesso::InformacaoDeProcesso(std::shared_ptr<EstadoDeProcesso> estado)
    : pEstado(std::move(estado)) {}

uint32_t InformacaoDeProcesso::dwProcessId() const {
    return pEstado ? static_cast<uint32_t>(pEstado->Id()) : 0;
}

uint32_t InformacaoDeProcesso::EsperaTermino(uint32_t& codigoDeSaida) const {
    if (!pEstado) {
        return erro::kIdentificadorInvalido;
    }
    codigoDeSaida = pEstado->Espera();
    return erro::kSucesso;
}

uint32_t IniciaProcesso(const std::vector<std::string>& argumentos, const std::string& pasta,
                        InformacaoDeProcesso& info) {
    info = InformacaoDeProcesso();
    if (argumentos.empty() || argumentos[0].empty()) {
        return erro::kArquivoNaoEncontrado;
    }
    std::vector<WideString> largos;
    for (const auto& a : argumentos) {
        largos.push_back(texto::DeUtf8(a));
    }
    // Sem nome de programa à parte: o sistema o acha na linha (e no PATH).
    std::wstring linha = win32::Largo(JuntaLinhaDeComando(largos));
    const std::wstring pastaLarga = win32::Largo(texto::DeUtf8(pasta));
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, linha.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          pasta.empty() ? nullptr : pastaLarga.c_str(), &inicio, &pi)) {
        return win32::UltimoErro();  // 2 programa, 267 pasta...
    }
    ::CloseHandle(pi.hThread);
    info = InformacaoDeProcesso(std::make_shared<EstadoDeProcesso>(pi.hProcess, pi.dwProcessId));
    return erro::kSucesso;
}

uint32_t AbreComOAbridorDoSistema(const WideString& documento) {
    // O shell recebe o caminho na forma comum, sem o prefixo longo.
    std::string nativo;
    if (uint32_t r = CaminhoNativo(documento, nativo)) {
        return r;
    }
    const std::wstring sistema = win32::Largo(texto::DeUtf8(nativo));
    SHELLEXECUTEINFOW pedido{};
    pedido.cbSize = sizeof pedido;
    pedido.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    pedido.lpVerb = L"open";
    pedido.lpFile = sistema.c_str();
    pedido.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&pedido) ? erro::kSucesso : win32::UltimoErro();
}

}  // namespace plataforma
