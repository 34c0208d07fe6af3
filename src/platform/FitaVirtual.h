// Unidade de fita virtual sobre imagens SIMH.
//
// A unidade tem um magazine (lista de imagens); descarregar carrega a próxima
// (depois da última, a primeira de novo). Responde como um driver de fita do
// Windows: cada registro de dados, filemark e setmark tem um endereço lógico, a
// partir de 0; lacunas apagadas não têm endereço; o fim do arquivo (ou a marca de
// fim da mídia) é o fim dos dados gravados. Gravar em p descarta tudo de p em diante.
//
// Imagens hostis nunca derrubam a unidade: um registro cujo comprimento passa do
// fim do arquivo (ou uma palavra de controle desconhecida) é o fim dos dados; um
// registro cuja palavra final difere da inicial é ilegível (23).
//
// O índice de uma imagem tem tamanho fixo, qualquer que seja o número de marcas e
// registros: pontos de partida espaçados e os últimos objetos lidos.
//
// A unidade vive enquanto a tabela de unidades existir (o magazine, a posição e o
// tamanho de bloco persistem entre aberturas, como num drive de verdade); cada
// abertura por número (UnidadesDeFita.h) a usa com exclusividade.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Texto.h"
#include "platform/Fita.h"

namespace plataforma {

inline constexpr uint32_t kMaiorBlocoVirtual = 16777215;

struct ConfiguracaoFitaVirtual {
    std::vector<std::string> imagens;  // o magazine, caminhos nativos, na ordem
    WideString identificador = u"Fita virtual";
    bool setmarks = true;          // o drive tem setmarks
    bool mudaTamanhoBloco = true;  // o programa pode definir o tamanho de bloco
    uint32_t tamanhoBlocoPadrao = 16384;
    bool ejeta = true;
    // A unidade pode gravar na imagem (e só numa que seja imagem de fita); sem isso
    // a imagem é aberta só para leitura e toda gravação responde 19.
    bool grava = false;
};

// O que um arquivo é, lido por inteiro pelas regras do formato: cada palavra de
// controle conhecida, cada registro com a palavra final igual à inicial e inteiro
// dentro do arquivo; a marca de fim da mídia encerra o exame. Em branco: imagem sem
// nenhum registro nem marca (um arquivo vazio, só lacunas apagadas, só o fim da
// mídia). A imagem não é alterada.
enum class ClasseDaImagem { Imagem, EmBranco, NaoEImagem };
// Caminho nativo; um arquivo que não se deixa abrir ou ler não é imagem.
ClasseDaImagem ExaminaImagemDeFita(const std::string& caminho);

// Uma seção do KAP.ini: os pares chave/valor na ordem do arquivo (vazio quando a
// seção não existe). As chaves são comparadas sem caixa, como no Windows.
using ParesDaSecao = std::vector<std::pair<WideString, WideString>>;
using LeitorDeSecao = std::function<ParesDaSecao(const WideString& secao)>;

// Lê [FITA_VIRTUAL_n]: Imagens (separadas por ";"), Identificador, Setmarks,
// MudaTamanhoBloco, TamanhoBlocoPadrao, Ejeta, Grava (padrão 0); o que falta fica
// no padrão.
// Um TamanhoBlocoPadrao fora de 1..16777215 vale o padrão (16384).
ConfiguracaoFitaVirtual LeConfiguracaoFitaVirtual(const ParesDaSecao& secao);

class ImagemDaFita;  // leitor e índice de uma imagem (interno)

class FitaVirtual : public Fita {
  public:
    explicit FitaVirtual(ConfiguracaoFitaVirtual configuracao);
    ~FitaVirtual() override;
    FitaVirtual(const FitaVirtual&) = delete;
    FitaVirtual& operator=(const FitaVirtual&) = delete;

    const ConfiguracaoFitaVirtual& Configuracao() const { return pCfg; }
    size_t ImagemCarregada() const { return pCarregada; }  // índice no magazine
    // Fecha o arquivo da imagem (ao fechar o dispositivo); magazine, posição e
    // tamanho de bloco ficam. A próxima chamada reabre e reindexa o que precisar,
    // de modo que uma imagem regravada entre aberturas é lida como está.
    void Solta();

    uint32_t LeParametrosDoDrive(ParametrosDoDrive& saida) override;
    uint32_t LeParametrosDaMidia(ParametrosDaMidia& saida) override;
    uint32_t DefineTamanhoDoBloco(uint32_t tamanho) override;
    uint32_t DefineParametrosDoDrive(const DefinicaoDoDrive& definicao) override;
    uint32_t Prepara(Preparo operacao, bool imediato = false) override;
    uint32_t DefinePosicao(MetodoDePosicao metodo, uint32_t particao, uint32_t baixo, uint32_t alto,
                           bool imediato = false) override;
    uint32_t LePosicao(TipoDePosicao tipo, uint32_t& particao, uint32_t& baixo,
                       uint32_t& alto) override;
    uint32_t LeBloco(void* destino, uint32_t n, uint32_t& lidos) override;
    uint32_t GravaBloco(const void* origem, uint32_t n, uint32_t& gravados) override;
    uint32_t GravaMarcas(TipoDeMarca tipo, uint32_t quantidade, bool imediato = false) override;
    uint32_t Apaga(TipoDeApagamento tipo, bool imediato = false) override;
    uint32_t Estado() override;

  private:
    uint32_t Entrada(bool precisaDaMidia);
    uint32_t TamanhoDoBlocoDaMidia() const;
    uint32_t EspacaMarcas(int tipo, int32_t contagem, bool sequenciais);
    uint32_t EspacaBlocos(int32_t contagem);
    uint32_t Localiza(uint64_t endereco);
    uint32_t AcrescentaAqui(uint32_t palavra, const void* dados, uint32_t n, uint32_t vezes);

    ConfiguracaoFitaVirtual pCfg;
    size_t pCarregada = 0;
    std::unique_ptr<ImagemDaFita> pImagem;  // nula: imagem ainda não aberta / não existe
    bool pMidiaTrocada = false;
    uint64_t pPosicao = 0;
    uint32_t pTamanhoBloco = 0;  // o que o programa definiu (0: variável)
};

}  // namespace plataforma
