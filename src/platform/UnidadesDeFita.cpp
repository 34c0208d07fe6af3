// Tabela de unidades de fita do processo (ver UnidadesDeFita.h).
#include "platform/UnidadesDeFita.h"

#include "platform/CodigosErro.h"
#include "platform/FitaDoSistema.h"
#include "platform/Ini.h"

namespace plataforma {

namespace {

// Uma abertura: repassa as chamadas ao dispositivo e, ao ser destruída, libera o
// número (o marcador morre com ela).
class FitaAberta : public Fita {
  public:
    FitaAberta(std::shared_ptr<Fita> fita, std::shared_ptr<void> marcador,
               std::function<void()> aoFechar)
        : pFita(std::move(fita)), pMarcador(std::move(marcador)), pAoFechar(std::move(aoFechar)) {}
    ~FitaAberta() override {
        if (pAoFechar) {
            pAoFechar();
        }
    }
    FitaAberta(const FitaAberta&) = delete;
    FitaAberta& operator=(const FitaAberta&) = delete;

    uint32_t LeParametrosDoDrive(ParametrosDoDrive& s) override {
        return pFita->LeParametrosDoDrive(s);
    }
    uint32_t LeParametrosDaMidia(ParametrosDaMidia& s) override {
        return pFita->LeParametrosDaMidia(s);
    }
    uint32_t DefineTamanhoDoBloco(uint32_t t) override { return pFita->DefineTamanhoDoBloco(t); }
    uint32_t DefineParametrosDoDrive(const DefinicaoDoDrive& d) override {
        return pFita->DefineParametrosDoDrive(d);
    }
    uint32_t Prepara(Preparo op, bool imediato) override { return pFita->Prepara(op, imediato); }
    uint32_t DefinePosicao(MetodoDePosicao m, uint32_t part, uint32_t baixo, uint32_t alto,
                           bool imediato) override {
        return pFita->DefinePosicao(m, part, baixo, alto, imediato);
    }
    uint32_t LePosicao(TipoDePosicao t, uint32_t& part, uint32_t& baixo, uint32_t& alto) override {
        return pFita->LePosicao(t, part, baixo, alto);
    }
    uint32_t LeBloco(void* d, uint32_t n, uint32_t& lidos) override {
        return pFita->LeBloco(d, n, lidos);
    }
    uint32_t GravaBloco(const void* o, uint32_t n, uint32_t& gravados) override {
        return pFita->GravaBloco(o, n, gravados);
    }
    uint32_t GravaMarcas(TipoDeMarca t, uint32_t q, bool imediato) override {
        return pFita->GravaMarcas(t, q, imediato);
    }
    uint32_t Apaga(TipoDeApagamento t, bool imediato) override { return pFita->Apaga(t, imediato); }
    uint32_t Estado() override { return pFita->Estado(); }

  private:
    std::shared_ptr<Fita> pFita;
    std::shared_ptr<void> pMarcador;
    std::function<void()> pAoFechar;
};

FabricaDeReserva ReservaDoSistema() {
    return [](uint32_t numero) { return FabricaFitaDoSistema(numero); };
}

}  // namespace

UnidadesDeFita::UnidadesDeFita() : pReserva(ReservaDoSistema()) {}

UnidadesDeFita& UnidadesDeFita::Global() {
    static UnidadesDeFita tabela;
    return tabela;
}

void UnidadesDeFita::Reinicia() {
    std::lock_guard trava(pTrava);
    pRegistros.clear();
    pAbertas.clear();
    pReserva = ReservaDoSistema();
}

void UnidadesDeFita::Registra(uint32_t numero, WideString identificador, FabricaDeFita fabrica) {
    std::lock_guard trava(pTrava);
    pRegistros[numero] = Registro{std::move(identificador), std::move(fabrica), nullptr};
}

void UnidadesDeFita::RegistraVirtual(uint32_t numero, ConfiguracaoFitaVirtual configuracao) {
    auto unidade = std::make_shared<FitaVirtual>(std::move(configuracao));
    FabricaDeFita fabrica = [unidade](std::shared_ptr<Fita>& saida) {
        saida = unidade;
        return erro::kSucesso;
    };
    std::lock_guard trava(pTrava);
    pRegistros[numero] =
        Registro{unidade->Configuracao().identificador, std::move(fabrica), unidade};
}

void UnidadesDeFita::DefineReserva(FabricaDeReserva reserva) {
    std::lock_guard trava(pTrava);
    pReserva = std::move(reserva);
}

void UnidadesDeFita::CarregaDoIni(const LeitorDeSecao& leitor) {
    for (uint32_t n = 0; n <= kMaiorNumero; ++n) {
        const ParesDaSecao pares = leitor(u"FITA_VIRTUAL_" + texto::Decimal(n));
        if (!pares.empty()) {
            RegistraVirtual(n, LeConfiguracaoFitaVirtual(pares));
        }
    }
}

void UnidadesDeFita::CarregaDoIni(const ConteudoIni& ini) {
    CarregaDoIni([&](const WideString& secao) { return ini.LeSecao(secao); });
}

void UnidadesDeFita::CarregaDoIni(const WideString& arquivoIni) {
    CarregaDoIni([&](const WideString& secao) {
        ParesDaSecao pares;
        if (LeSecaoIni(arquivoIni, secao, pares) != erro::kSucesso) {
            pares.clear();
        }
        return pares;
    });
}

std::vector<UnidadeRegistrada> UnidadesDeFita::Registradas() const {
    std::lock_guard trava(pTrava);
    std::vector<UnidadeRegistrada> lista;
    for (const auto& [numero, registro] : pRegistros) {
        lista.push_back({numero, registro.identificador, registro.virtual_ != nullptr});
    }
    return lista;
}

std::shared_ptr<FitaVirtual> UnidadesDeFita::Virtual(uint32_t numero) const {
    std::lock_guard trava(pTrava);
    auto it = pRegistros.find(numero);
    return it == pRegistros.end() ? nullptr : it->second.virtual_;
}

uint32_t UnidadesDeFita::Abre(uint32_t numero, std::unique_ptr<Fita>& saida) {
    std::lock_guard trava(pTrava);
    FabricaDeFita fabrica;
    std::function<void()> aoFechar;
    if (auto it = pRegistros.find(numero); it != pRegistros.end()) {
        fabrica = it->second.fabrica;
        if (auto unidade = it->second.virtual_) {
            aoFechar = [unidade] { unidade->Solta(); };
        }
    } else if (pReserva) {
        fabrica = pReserva(numero);
    }
    if (!fabrica) {
        return erro::kArquivoNaoEncontrado;
    }
    if (auto it = pAbertas.find(numero); it != pAbertas.end() && !it->second.expired()) {
        return erro::kViolacaoDeCompartilhamento;
    }
    std::shared_ptr<Fita> fita;
    if (uint32_t r = fabrica(fita)) {
        return r;
    }
    auto marcador = std::make_shared<char>(0);
    pAbertas[numero] = marcador;
    saida = std::make_unique<FitaAberta>(std::move(fita), std::move(marcador), std::move(aoFechar));
    return erro::kSucesso;
}

uint32_t AbreFita(uint32_t numero, std::unique_ptr<Fita>& saida) {
    return UnidadesDeFita::Global().Abre(numero, saida);
}

}  // namespace plataforma
