// Qual backend responde por qual número de dispositivo de fita.
//
// Tabela do processo: números registrados (as unidades virtuais do KAP.ini, ou o
// que um teste puser) e, para os demais, uma fábrica de reserva (o drive do
// sistema: /dev/nstN no Linux, \\.\TAPEn no Windows). AbreFita abre com
// exclusividade. Faz parte do estado reiniciável do processo:
// estado::ReiniciaTudo() a devolve à de partida.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"
#include "platform/Fita.h"
#include "platform/FitaVirtual.h"
#include "platform/Ini.h"

namespace plataforma {

// Cria (ou entrega) o dispositivo de uma abertura: 0 ou um código Windows.
using FabricaDeFita = std::function<uint32_t(std::shared_ptr<Fita>& saida)>;
// Para um número sem registro: a fábrica, ou nula quando o número não existe.
using FabricaDeReserva = std::function<FabricaDeFita(uint32_t numero)>;

struct UnidadeRegistrada {
    uint32_t numero = 0;
    WideString identificador;  // texto de produto na lista de drives
    bool virtual_ = false;
};

class UnidadesDeFita : public estado::Reiniciavel {
  public:
    static UnidadesDeFita& Global();

    // Sem unidades registradas; a reserva volta à do sistema (FitaDoSistema.h).
    void Reinicia() override;
    // Registra (ou substitui) uma unidade. As virtuais vivem enquanto estiverem
    // registradas: magazine, posição e tamanho de bloco persistem entre aberturas.
    void Registra(uint32_t numero, WideString identificador, FabricaDeFita fabrica);
    void RegistraVirtual(uint32_t numero, ConfiguracaoFitaVirtual configuracao);
    void DefineReserva(FabricaDeReserva reserva);  // nula: nenhuma
    // Registra cada [FITA_VIRTUAL_n] (n de 0 a kMaiorNumero) que o leitor der.
    void CarregaDoIni(const LeitorDeSecao& leitor);
    // O mesmo a partir de um KAP.ini já lido, ou do arquivo (caminho do programa;
    // este relê o arquivo a cada seção: prefira o já lido).
    void CarregaDoIni(const ConteudoIni& ini);
    void CarregaDoIni(const WideString& arquivoIni);

    std::vector<UnidadeRegistrada> Registradas() const;
    // A unidade virtual registrada no número (nula quando não há): para testes e
    // para a CLI, que troca as fitas do magazine.
    std::shared_ptr<FitaVirtual> Virtual(uint32_t numero) const;

    // "\\.\TAPE" + n: 2 quando o número não existe; 32 quando já está aberto neste
    // processo (abertura exclusiva: compartilhamento 0); ou o código da fábrica.
    uint32_t Abre(uint32_t numero, std::unique_ptr<Fita>& saida);

    static constexpr uint32_t kMaiorNumero = 255;

  private:
    UnidadesDeFita();

    struct Registro {
        WideString identificador;
        FabricaDeFita fabrica;
        std::shared_ptr<FitaVirtual> virtual_;
    };

    mutable std::mutex pTrava;
    std::map<uint32_t, Registro> pRegistros;
    FabricaDeReserva pReserva;
    std::map<uint32_t, std::weak_ptr<void>> pAbertas;  // vivas enquanto a abertura existir
};

// Atalho: UnidadesDeFita::Global().Abre(numero, saida).
uint32_t AbreFita(uint32_t numero, std::unique_ptr<Fita>& saida);

}  // namespace plataforma
