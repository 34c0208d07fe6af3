// Uma fita inteira do produto como sequência de objetos (blocos, filemarks,
// setmarks), cada um com um endereço lógico a partir de 0, e os volumes simples
// (que cabem numa fita) dispostos nela:
//   cabeçalho (a partir de um bloco), filemark, arquivos (cada um a partir de um
//   bloco; entre as marcas de início e fim na versão ≥ 7), filemark, diretório,
//   setmark ou setmark alternativo (filemark e bloco de fim de volume).
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "gera/BlocosDeFita.h"
#include "gera/VolumeRegistros.h"

namespace gera {

struct ObjetoDeFita {
    enum class Tipo { Bloco, Filemark, Setmark };
    Tipo tipo;
    std::vector<uint8_t> bytes;  // só nos blocos
};

class FitaGerada {
  public:
    explicit FitaGerada(int32_t tamanhoBloco);

    int32_t TamanhoBloco() const { return pTamanhoBloco; }
    // Endereço lógico do próximo objeto acrescentado.
    int64_t ProximoEndereco() const { return static_cast<int64_t>(pObjetos.size()); }

    // Corta os bytes em blocos (o último completado com zeros); nada para bytes
    // vazios. Devolve o endereço do primeiro bloco.
    int64_t Blocos(std::span<const uint8_t> bytes);
    void Filemark();
    void Setmark();
    // Setmark, ou o alternativo: filemark seguido do bloco de fim de volume.
    void FimDeVolume(bool usaSetmarks);

    const std::vector<ObjetoDeFita>& Objetos() const { return pObjetos; }
    std::vector<ObjetoDeFita>& Objetos() { return pObjetos; }

  private:
    int32_t pTamanhoBloco;
    std::vector<ObjetoDeFita> pObjetos;
};

// Um arquivo ou pasta do volume; pasta quando o nome termina em "\".
struct ItemDoVolume {
    std::u16string nome;
    std::vector<uint8_t> dados;
    uint32_t atributos = 0x20;
    uint64_t criacao = 0, ultimoAcesso = 0, ultimaGravacao = 0;
    std::vector<uint8_t> seguranca;  // da entrada (versão de entrada ≥ 2)
    // O tamanho do arquivo original, quando os dados são o seu fluxo de backup (um
    // arquivo esparso fica maior que o fluxo, que não guarda os buracos); negativo:
    // o tamanho dos dados.
    int64_t tamanhoOriginal = -1;
};

struct VolumeGerado {
    // arquivos e tamanho são calculados a partir dos itens.
    CabecalhoGerado cabecalho;
    uint16_t versaoDiretorio = 6;
    uint16_t versaoEntradas = 3;
    bool naoUsarBackupRead = true;
    uint8_t tipoBackup = 0;
    bool copiarACLs = false;
    std::vector<ItemDoVolume> itens;
};

// Onde cada parte do volume ficou, e os registros gravados.
struct VolumeDisposto {
    int64_t posCabecalho = 0;
    int64_t posPrimeiroArquivo = 0;
    int64_t posDiretorio = 0;
    CabecalhoGerado cabecalho;
    DiretorioGerado diretorio;  // com as entradas na ordem dos itens
};

VolumeDisposto AcrescentaVolume(FitaGerada& fita, const VolumeGerado& volume, bool usaSetmarks);

// Peças da disposição, comuns aos volumes simples e aos comprimidos ou em várias fitas.
// Item de pasta: o nome termina em "\".
bool EhPasta(const ItemDoVolume& item);
// O tamanho original do item (o diretório, as marcas e o cabecalho o levam).
int64_t TamanhoOriginal(const ItemDoVolume& item);
// A entrada do diretório de um item (os bytes na fita valem os dados originais).
EntradaGerada EntradaDoItem(const VolumeGerado& v, const ItemDoVolume& item);
// Os bytes de um arquivo na área de dados: naFita (os dados, ou comprimidos) entre
// as marcas de início e de fim na versão ≥ 7.
std::vector<uint8_t> ArquivoEnquadrado(const VolumeGerado& v, const ItemDoVolume& item,
                                       const EntradaGerada& e, uint32_t numero,
                                       std::span<const uint8_t> naFita);

struct FitaSimples {
    int32_t tamanhoBloco = 16384;
    ValidacaoGerada validacao;  // usaSetmarks decide entre setmark e o alternativo
    std::vector<VolumeGerado> volumes;
};

// Bloco de validação no endereço 0 e os volumes em seguida.
FitaGerada MontaFitaSimples(const FitaSimples& f, std::vector<VolumeDisposto>* dispostos = nullptr);

// CRC-32 padrão (zlib) dos bytes, como o diretório o guarda.
int32_t Crc32DosDados(std::span<const uint8_t> dados);

// Imagem SIMH da fita (numa saída ou num arquivo nativo).
void GravaImagemSimh(const FitaGerada& fita, std::ostream& saida);
void GravaImagemSimh(const FitaGerada& fita, const std::filesystem::path& caminho);

}  // namespace gera
