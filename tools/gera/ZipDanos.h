// Variantes danificadas: cada dano muda uma só coisa de um arquivo bom e diz qual.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "gera/ZipEntrada.h"

namespace gera {

enum class Dano {
    AssinaturaLocal,           // assinatura do cabeçalho local da entrada
    AssinaturaCentral,         // assinatura da entrada do diretório central
    AssinaturaFim,             // assinatura do registro de fim
    AssinaturaFim64,           // assinatura do registro de fim ZIP64
    CrcErrado,                 // CRC da entrada (diretório e descritor) + 1
    DadoAlterado,              // um byte no meio dos dados do membro invertido
    TamanhoOriginalErrado,     // tamanho original (diretório e descritor) + 1
    TamanhoCompactadoErrado,   // tamanho compactado (diretório e descritor) - 1
    MembroTruncado,            // o arquivo (disco) acaba no meio dos dados do membro
    DiretorioCortado,          // a segunda metade da última entrada central some
    MarcadorLetras,            // "KAP" vira "KAX"
    MarcadorVersao,            // versão do marcador 2
    VersaoFeitaPor,            // "versão feita por" da entrada central = 63
    CrcNoCabecalhoLocal,       // campo CRC do cabeçalho local diferente de zero
    ByteDeVerificacao,         // último byte do cabeçalho de cifra (membro cifrado)
    MetodoDePasta,             // método 8 na entrada central de uma pasta
    ExtraNoCabecalhoLocal,     // comprimento do extra do cabeçalho local = 4
    ComentarioDeEntradaLongo,  // comprimento do comentário da entrada central = 2
    ComprimentoDoComentario,   // comprimento do comentário do arquivo = 7
    LocalizadorAntes,          // localizador ZIP64 aponta 3 bytes antes do fim ZIP64
};

struct DescricaoDano {
    Dano dano;
    const char* nome;
    const char* descricao;
    bool unzipDetecta;  // `unzip -t` falha; senão só as regras do produto recusam
};

const std::vector<DescricaoDano>& Danos();
std::optional<Dano> DanoPeloNome(std::string_view nome);
const DescricaoDano& DescricaoDe(Dano dano);

// Aplica o dano aos arquivos gravados (mapa.arquivos), na entrada dada.
void AplicaDano(const MapaZip& mapa, Dano dano, size_t entrada = 0);
// O mesmo sobre um arquivo único na memória.
std::vector<uint8_t> DanificaNaMemoria(std::vector<uint8_t> bytes, const MapaZip& mapa, Dano dano,
                                       size_t entrada = 0);

}  // namespace gera
