// Registros de um volume de backup em fita, em todas as versões: cabeçalho (1 a 8),
// diretório (1 a 6), entrada do diretório (1 a 3) e as marcas de início e fim de
// arquivo. Cada função devolve os bytes do registro, sem enchimento de bloco.
// Os campos ausentes na versão pedida simplesmente não são gravados.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gera {

struct CabecalhoGerado {
    uint16_t versao = 8;
    std::u16string titulo = u"Volume";
    uint32_t arquivos = 0;
    int64_t tamanho = 0;
    double dataHora = 0;  // dias desde 30/12/1899
    uint16_t fita = 1;
    uint32_t fileOffset = 0;
    bool pathCompleto = false;  // versão ≥ 2
    bool temSenha = false;      // versão ≥ 3
    std::u16string senha;       // versão ≥ 3 e temSenha
    uint8_t compressao = 0;     // versão ≥ 4 (0 sem, 1 hardware, 2 software, 3 indeterminada)
    uint8_t algoritmo = 10;     // versão ≥ 6
    std::u16string mediaPool;   // versão ≥ 8
    int32_t retencaoMediaPool = 0;  // versão ≥ 8
};

struct EntradaGerada {
    uint16_t versao = 3;
    std::u16string nome;
    uint64_t criacao = 0, ultimoAcesso = 0, ultimaGravacao = 0;  // FILETIME
    uint32_t atributos = 0x20;
    int64_t tamanho = 0;
    int32_t crc32 = 0;
    int64_t tamanhoNaFita = 0;
    uint16_t fita = 1;
    int64_t deslocamentoEmBlocos = 0;
    std::vector<uint8_t> seguranca;  // versão ≥ 2: tamanho Cardinal e os bytes
};

struct DiretorioGerado {
    uint16_t versao = 6;
    int64_t posPrimeiroArquivo = 0;
    bool naoUsarBackupRead = true;  // versão ≥ 3
    // Versão 4: grava um Boolean (tipo == 4, Exchange 5.5); versão ≥ 5: o ordinal.
    uint8_t tipoBackup = 0;
    bool copiarACLs = false;  // versão ≥ 6
    std::vector<EntradaGerada> entradas;
    // Contagem gravada no lugar do número de entradas (registros danificados).
    std::optional<uint32_t> contagemGravada;
};

struct MarcaDeInicioGerada {
    uint16_t versao = 1;
    std::u16string nome;
    int64_t tamanho = 0;
    uint32_t numero = 1;
    bool usarBackupWrite = false;
    bool copiarACLs = false;
};

struct MarcaDeFimGerada {
    uint16_t versao = 1;
    int32_t crc32 = 0;
};

std::vector<uint8_t> BytesDoCabecalho(const CabecalhoGerado& c);
std::vector<uint8_t> BytesDaEntrada(const EntradaGerada& e);
// O registro do diretório seguido de todas as entradas.
std::vector<uint8_t> BytesDoDiretorio(const DiretorioGerado& d);
std::vector<uint8_t> BytesDaMarcaDeInicio(const MarcaDeInicioGerada& m);
std::vector<uint8_t> BytesDaMarcaDeFim(const MarcaDeFimGerada& m);

}  // namespace gera
