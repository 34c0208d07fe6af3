// Arquivos ZIP divididos em partes (numa pasta) ou em discos removíveis.
//
// Discos contam de 0 nos registros e de 1 nos nomes e pedidos. O último disco é
// o arquivo que o usuário abriu; a parte n (não a última) é arquivo + " " +
// marcador + (n + 1) ou, quando essa não existe, arquivo + marcador + (n + 1). O
// marcador é Const_part_zip do KAP.ini ("#part#"), relido a cada nome montado.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Texto.h"
#include "interacao/Interacao.h"
#include "platform/Arquivos.h"
#include "zip/RegistrosLeitura.h"

// Marcador atual das partes (LeConstPartZip).
WideString MarcadorDePartes();
// O nome aberto, cortado antes do primeiro separador + marcador que contenha.
WideString BaseDasPartes(const WideString& arquivo, const WideString& separador,
                         const WideString& marcador);
// Nome da parte do disco n (0 = primeiro), na forma com ou sem o espaço.
WideString NomeDaParte(const WideString& arquivo, uint32_t n, bool comEspaco,
                       const WideString& marcador);
// Dividido: existe arquivo + marcador + "1" ou arquivo + " " + marcador + "1".
bool ZipParticionado(const WideString& arquivo);

// Os pedidos que o motor faz.
TPedidoDeDisco PedidoProximoDisco(uint32_t n);  // "Por favor, insira o próximo disco."
TPedidoDeDisco PedidoDisco(uint32_t n);         // "Por favor, insira o disco #" + (n + 1) + "."
TPedidoDeDisco PedidoUltimoDisco();

// Fecha o disco aberto e abre o do disco n no lugar. Dividido: a parte n (sem
// pedido); parte que não existe deixa o arquivo fechado (a leitura seguinte dá
// EFileRead). Em discos: pede o disco (recusa: EUserCancel), então abre de novo o
// nome do arquivo (sumiu: EFileExists; falha ao abrir: EFileOpen).
void AbreDisco(plataforma::Arquivo& handle, const WideString& archiveName, bool zipPart,
               uint32_t lastDisk, uint32_t n, const TPedidoDeDisco& pedido, TInteracao& porta);

// O arquivo aberto de um ZIP em partes ou discos e o disco em que ele está.
// Como fonte, lê do disco atual e, quando ele acaba antes do último, passa ao
// próximo (pedindo-o, em discos) e continua: um membro, um descritor de dados ou
// o diretório central podem atravessar discos. Não é dono das referências.
class TLeitorDeDiscos : public TFonteZip {
  public:
    // Com buffer, as leituras passam por ele (e a troca de disco o descarta).
    TLeitorDeDiscos(plataforma::Arquivo& arquivo, const WideString& nomeArquivo, bool zipPart,
                    uint32_t numUltimoPartZip, uint32_t& numberOfCurrentDisk, TInteracao& porta,
                    TBufferDeLeitura* buffer = nullptr);

    uint32_t Le(void* destino, uint32_t n, uint32_t& lidos) override;
    uint32_t Posiciona(int64_t deslocamento, plataforma::Origem origem,
                       uint64_t* novaPosicao = nullptr) override;
    uint32_t Tamanho(uint64_t& tamanho) override;

    // Abre o disco n no lugar do atual (AbreDisco) e passa a contar nele.
    void AbreDisco(uint32_t n, const TPedidoDeDisco& pedido);
    // Confere o disco n recém-aberto (no começo dele) antes de continuar a leitura
    // nele: false é um disco de outro backup. Em discos ele é pedido de novo; uma
    // parte assim fica fechada (a leitura seguinte falha, como a parte que falta).
    using Conferencia = std::function<bool(uint32_t n, TFonteZip& disco)>;
    void DefineConferencia(Conferencia confere) { pConfere = std::move(confere); }
    // Passa a contar o disco aberto como o disco n (sem abrir nada).
    void DefineDiscoAtual(uint32_t n) { pAtual = n; }
    // O disco atual, sem atravessar (para registros que não podem atravessar).
    TFonteArquivo& DiscoAtual() { return pDisco; }

    plataforma::Arquivo& Arquivo() { return pArquivo; }
    const WideString& NomeArquivo() const { return pNome; }
    bool ZipPart() const { return pZipPart; }
    uint32_t NumUltimoPartZip() const { return pUltimo; }
    TInteracao& Porta() { return pPorta; }

  private:
    plataforma::Arquivo& pArquivo;
    TBufferDeLeitura* pBuffer;
    TFonteArquivo pDisco;
    WideString pNome;
    bool pZipPart;
    uint32_t pUltimo;
    uint32_t& pAtual;
    TInteracao& pPorta;
    Conferencia pConfere;
};
