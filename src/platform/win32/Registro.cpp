// Registro no Windows: as chaves que o programa lê (mapa SCSI, USBSTOR, o comando
// do navegador) vêm do registro do sistema (relidas depois de um segundo); as
// unidades virtuais do KAP.ini entram no mapa SCSI como no POSIX.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "platform/CodigosErro.h"
#include "platform/UnidadesDeFita.h"
#include "platform/win32/RegistroWindows.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace win32 {

namespace {

// Uma chave aberta (RAII: RegCloseKey).
class ChaveAberta {
  public:
    ChaveAberta() = default;
    ~ChaveAberta() {
        if (pChave != nullptr) {
            ::RegCloseKey(pChave);
        }
    }
    ChaveAberta(const ChaveAberta&) = delete;
    ChaveAberta& operator=(const ChaveAberta&) = delete;
    HKEY* Endereco() { return &pChave; }
    HKEY Get() const { return pChave; }

  private:
    HKEY pChave = nullptr;
};

// Nomes do registro têm até 255 caracteres; valores de texto, até o que couber.
constexpr DWORD kMaiorNome = 256;
constexpr DWORD kMaiorValor = 64 * 1024;

// dados: o buffer de um valor (kMaiorValor bytes), um só para a cópia inteira.
void CopiaValores(HKEY chave, std::vector<BYTE>& dados, NoDoRegistro& destino) {
    for (DWORD i = 0;; ++i) {
        wchar_t nome[16384];
        DWORD tamanhoNome = 16384;
        DWORD tipo = 0;
        DWORD tamanho = kMaiorValor;
        const LONG r =
            ::RegEnumValueW(chave, i, nome, &tamanhoNome, nullptr, &tipo, dados.data(), &tamanho);
        if (r == ERROR_NO_MORE_ITEMS) {
            return;
        }
        if (r != ERROR_SUCCESS) {
            continue;  // grande demais (234) ou ilegível: fica fora
        }
        const WideString nomeDoValor = DoSistema({nome, tamanhoNome});
        if (tipo == REG_DWORD && tamanho == 4) {
            uint32_t v = 0;
            std::memcpy(&v, dados.data(), 4);
            destino.DefineDWord(nomeDoValor, v);
        } else if (tipo == REG_SZ || tipo == REG_EXPAND_SZ) {
            std::wstring_view s(reinterpret_cast<const wchar_t*>(dados.data()),
                                tamanho / sizeof(wchar_t));
            while (!s.empty() && s.back() == L'\0') {
                s.remove_suffix(1);
            }
            destino.DefineTexto(nomeDoValor, DoSistema(s));
        }
    }
}

void CopiaChave(HKEY chave, uint32_t niveis, std::vector<BYTE>& dados, NoDoRegistro& destino) {
    CopiaValores(chave, dados, destino);
    if (niveis == 0) {
        return;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t nome[kMaiorNome];
        DWORD tamanho = kMaiorNome;
        const LONG r =
            ::RegEnumKeyExW(chave, i, nome, &tamanho, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) {
            return;
        }
        if (r != ERROR_SUCCESS) {
            continue;
        }
        ChaveAberta sub;
        if (::RegOpenKeyExW(chave, nome, 0, KEY_READ, sub.Endereco()) == ERROR_SUCCESS) {
            CopiaChave(sub.Get(), niveis - 1, dados, destino.Subchave(DoSistema({nome, tamanho})));
        }
    }
}

}  // namespace

uint32_t CopiaDoRegistro(HKEY raiz, const WideString& caminho, uint32_t niveis,
                         NoDoRegistro& arvore) {
    ChaveAberta chave;
    const LONG r = ::RegOpenKeyExW(raiz, Largo(caminho).c_str(), 0, KEY_READ, chave.Endereco());
    if (r != ERROR_SUCCESS) {
        return static_cast<uint32_t>(r);
    }
    std::vector<BYTE> dados(kMaiorValor);
    CopiaChave(chave.Get(), niveis, dados, arvore.Caminho(caminho));
    return erro::kSucesso;
}

}  // namespace win32

namespace {

struct ChaveLida {
    HKEY raiz;
    const char16_t* caminho;
    uint32_t niveis;
};

// O que o programa lê: Port\Bus\Target\Logical Unit no mapa SCSI; modelo e
// instância no USBSTOR; o comando do navegador.
const ChaveLida kMaquina[] = {
    {HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\Scsi", 4},
    {HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Enum\\USBSTOR", 2},
};
const ChaveLida kClasses[] = {
    {HKEY_CLASSES_ROOT, u"http\\shell\\open\\command", 0},
};

bool MesmasUnidades(const std::vector<UnidadeRegistrada>& a,
                    const std::vector<UnidadeRegistrada>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const UnidadeRegistrada& x, const UnidadeRegistrada& y) {
                          return x.numero == y.numero && x.identificador == y.identificador &&
                                 x.virtual_ == y.virtual_;
                      });
}

// A árvore de uma raiz, montada há pouco: a descoberta dos drives abre centenas
// de chaves seguidas, e cada abertura pede a raiz inteira. Vale por um segundo e
// enquanto as unidades registradas forem as mesmas.
struct Montada {
    std::chrono::steady_clock::time_point quando;
    std::vector<UnidadeRegistrada> unidades;
    std::shared_ptr<const NoDoRegistro> arvore;
};

class RegistroWindows : public FonteDoRegistro {
  public:
    std::shared_ptr<const NoDoRegistro> Raiz(RaizDoRegistro raiz) override {
        const bool maquina = raiz == kRaizDaMaquina;
        const auto agora = std::chrono::steady_clock::now();
        std::vector<UnidadeRegistrada> unidades =
            maquina ? UnidadesDeFita::Global().Registradas() : std::vector<UnidadeRegistrada>();
        std::lock_guard<std::mutex> trava(pTrava);
        Montada& m = maquina ? pMaquina : pClasses;
        if (m.arvore && agora - m.quando < std::chrono::seconds(1) &&
            MesmasUnidades(m.unidades, unidades)) {
            return m.arvore;
        }
        auto no = std::make_shared<NoDoRegistro>();
        for (const ChaveLida& c : maquina ? std::span<const ChaveLida>(kMaquina)
                                          : std::span<const ChaveLida>(kClasses)) {
            win32::CopiaDoRegistro(c.raiz, c.caminho, c.niveis, *no);
        }
        if (maquina) {
            MontaUnidadesVirtuais(*no);
        }
        m = Montada{agora, std::move(unidades), no};
        return no;
    }

  private:
    std::mutex pTrava;
    Montada pMaquina, pClasses;
};

}  // namespace

std::shared_ptr<FonteDoRegistro> FontePadraoDoRegistro() {
    return std::make_shared<RegistroWindows>();
}

}  // namespace plataforma
