// Sequências de registros de fluxo de backup (o que a leitura de backup do sistema
// produz para um arquivo): id (32 bits), atributos (32), tamanho (64), tamanho do
// nome em bytes (32), nome UTF-16LE, dados. Para o conteúdo dos membros de arquivos
// com o switch de segurança e para os blocos de segurança das entradas centrais.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Texto.h"
#include "gera/ZipEntrada.h"

namespace gera {

namespace idfluxo {
constexpr uint32_t kDados = 1;
constexpr uint32_t kAtributosEstendidos = 2;
constexpr uint32_t kSeguranca = 3;
constexpr uint32_t kAlternativo = 4;
constexpr uint32_t kVinculo = 5;
constexpr uint32_t kIdObjeto = 7;
constexpr uint32_t kReparse = 8;
constexpr uint32_t kEsparso = 9;
}  // namespace idfluxo

class FluxoBackup {
  public:
    // Um registro qualquer, exatamente como dado.
    FluxoBackup& Registro(uint32_t id, uint32_t atributos, WideStringView nome,
                          const std::vector<uint8_t>& dados);
    // Um cabeçalho cujo tamanho declarado difere dos dados que seguem (fluxo estragado).
    FluxoBackup& RegistroComTamanho(uint32_t id, uint64_t tamanhoDeclarado,
                                    const std::vector<uint8_t>& dados);
    FluxoBackup& Dados(const std::vector<uint8_t>& dados);
    FluxoBackup& Dados(std::string_view texto);
    FluxoBackup& Seguranca(const std::vector<uint8_t>& descritor);
    // Fluxo alternativo: o nome gravado é ":" + nome + ":$DATA".
    FluxoBackup& Alternativo(WideStringView nome, const std::vector<uint8_t>& dados);
    // Bloco esparso: os dados do registro são o deslocamento (64 bits) e os bytes.
    FluxoBackup& Esparso(uint64_t deslocamento, const std::vector<uint8_t>& dados);

    const std::vector<uint8_t>& Bytes() const { return bytes; }
    Conteudo ComoConteudo() const { return ConteudoDeBytes(bytes); }

  private:
    std::vector<uint8_t> bytes;
};

// Um registro de dados (id 1) em volta de um conteúdo qualquer, sem trazê-lo para a
// memória: o cabeçalho de 20 bytes e depois os bytes do conteúdo.
Conteudo FluxoDeDados(Conteudo dados);

// Descritor de segurança autorrelativo pequeno e válido: dono e grupo
// Administradores (S-1-5-32-544), DACL com acesso total a Todos (S-1-1-0).
std::vector<uint8_t> DescritorDeSegurancaExemplo();

// O bloco de segurança de uma entrada central: um registro de segurança.
std::vector<uint8_t> BlocoDeSegurancaExemplo();

}  // namespace gera
