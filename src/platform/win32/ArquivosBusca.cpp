// Busca de diretório pelo próprio sistema (FindFirstFileExW/FindNextFileW): os
// curingas são os do Windows. Os itens vêm na ordem comum aos dois sistemas.
#include "platform/ArquivosComum.h"
#include "platform/CodigosErro.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

// A busca aberta (RAII: FindClose).
class BuscaDoSistema {
  public:
    explicit BuscaDoSistema(HANDLE h) : pHandle(h) {}
    ~BuscaDoSistema() {
        if (pHandle != INVALID_HANDLE_VALUE) {
            ::FindClose(pHandle);
        }
    }
    BuscaDoSistema(const BuscaDoSistema&) = delete;
    BuscaDoSistema& operator=(const BuscaDoSistema&) = delete;
    HANDLE Get() const { return pHandle; }

  private:
    HANDLE pHandle;
};

DadosDeBusca Dados(const WIN32_FIND_DATAW& d) {
    DadosDeBusca r;
    r.nome = win32::DoSistema(d.cFileName);
    r.atributos = d.dwFileAttributes;
    r.tamanho = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    ? 0
                    : (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    r.criacao = win32::DeFileTime(d.ftCreationTime);
    r.acesso = win32::DeFileTime(d.ftLastAccessTime);
    r.gravacao = win32::DeFileTime(d.ftLastWriteTime);
    return r;
}

}  // namespace

uint32_t Busca::Inicia(const WideString& padrao, DadosDeBusca& dados) {
    pItens.clear();
    pIndice = 0;
    std::wstring sistema;
    if (uint32_t r = win32::CaminhoDoSistema(padrao, sistema)) {
        return r;
    }
    win32::NiveisPresos niveis;
    if (uint32_t r = niveis.Prende(sistema)) {
        return r;
    }
    WIN32_FIND_DATAW d{};
    BuscaDoSistema busca(::FindFirstFileExW(sistema.c_str(), FindExInfoBasic, &d,
                                            FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH));
    if (busca.Get() == INVALID_HANDLE_VALUE) {
        return win32::UltimoErro();  // 2 nada casa, 3 a pasta não existe
    }
    do {
        pItens.push_back(Dados(d));
    } while (::FindNextFileW(busca.Get(), &d));
    const uint32_t fim = win32::UltimoErro();
    if (fim != erro::kSemMaisArquivos) {
        pItens.clear();
        return fim;
    }
    OrdenaItensDaBusca(pItens);
    dados = pItens[0];
    pIndice = 1;
    return erro::kSucesso;
}

}  // namespace plataforma
