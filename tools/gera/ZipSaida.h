// Saída do gerador: o fluxo lógico do arquivo repartido em discos (ou partes).
// Registros nunca ficam partidos entre discos; dados de membros podem ficar.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace gera {

// Para onde vão os bytes de cada disco.
class DestinoDiscos {
  public:
    virtual ~DestinoDiscos() = default;
    virtual void AbreDisco(uint32_t n) = 0;
    virtual void Escreve(const uint8_t* p, size_t n) = 0;
    virtual void FechaDisco() = 0;
};

// Um arquivo nativo por disco; o nome do disco n vem de `nome`.
class DestinoArquivos : public DestinoDiscos {
  public:
    explicit DestinoArquivos(std::function<std::filesystem::path(uint32_t)> nome);
    void AbreDisco(uint32_t n) override;
    void Escreve(const uint8_t* p, size_t n) override;
    void FechaDisco() override;
    const std::vector<std::filesystem::path>& Arquivos() const { return arquivos; }
    // Fecha e apaga os arquivos já criados (gravação que falhou).
    void Abandona();

  private:
    std::function<std::filesystem::path(uint32_t)> nome;
    std::vector<std::filesystem::path> arquivos;
    std::ofstream atual;
};

// Tudo num vetor (um disco só).
class DestinoMemoria : public DestinoDiscos {
  public:
    void AbreDisco(uint32_t n) override;
    void Escreve(const uint8_t* p, size_t n) override { bytes.insert(bytes.end(), p, p + n); }
    void FechaDisco() override {}
    std::vector<uint8_t> bytes;
};

// Só conta (passo de medida antes de dividir em discos).
class DestinoContagem : public DestinoDiscos {
  public:
    void AbreDisco(uint32_t) override {}
    void Escreve(const uint8_t*, size_t) override {}
    void FechaDisco() override {}
};

class SaidaZip {
  public:
    struct Posicao {
        uint64_t logica;
        uint32_t disco;
        uint64_t noDisco;
    };

    // cortes: posições lógicas, crescentes, onde começam o segundo disco em diante.
    SaidaZip(DestinoDiscos& destino, std::vector<uint64_t> cortes);

    // Garante que um registro de n bytes caiba inteiro no disco atual; diz onde começa.
    Posicao Reserva(size_t n);
    Posicao EscreveRegistro(const std::vector<uint8_t>& registro);
    void EscreveDados(const uint8_t* p, size_t n);
    Posicao Atual() const { return {logica, disco, noDisco}; }
    // Fecha o último disco; falha se sobrou corte sem uso.
    void Termina();
    const std::vector<uint64_t>& InicioDosDiscos() const { return inicios; }

  private:
    void TrocaDeDisco();

    DestinoDiscos& destino;
    std::vector<uint64_t> cortes;
    size_t proximoCorte = 0;
    uint64_t logica = 0;
    uint32_t disco = 0;
    uint64_t noDisco = 0;
    std::vector<uint64_t> inicios{0};
};

}  // namespace gera
