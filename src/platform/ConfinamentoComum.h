// Peças do confinamento do destino comuns aos dois sistemas (só src/platform usa):
// as pastas confinadas em vigor e a pergunta "este caminho nativo está abaixo de
// qual delas?".
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Arquivos.h"

namespace plataforma::confinamento {

// Uma pasta confinada: o caminho nativo (sem barra final) e o identificador do
// sistema, aberto uma vez (na primeira vez em que a pasta existe).
struct Raiz {
    explicit Raiz(std::string n) : nativo(std::move(n)) {}
    ~Raiz();
    Raiz(const Raiz&) = delete;
    Raiz& operator=(const Raiz&) = delete;

    // O identificador aberto; kSemIdentificador (e o código em erro) se a pasta não
    // abre.
    IdentificadorNativo Identificador(uint32_t& erro);

    const std::string nativo;

  private:
    std::mutex pTrava;
    IdentificadorNativo pId = kSemIdentificador;
};

// A pasta confinada mais funda abaixo da qual nativo está (a própria pasta não
// conta), e onde o resto do caminho começa nele; nulo quando nenhuma.
std::shared_ptr<Raiz> RaizDe(const std::string& nativo, size_t& inicioDoResto);

// De cada sistema: abrir e fechar a pasta confinada, onde o resto de nativo começa
// abaixo de raiz (0: não está abaixo) e as pastas dos locais originais.
IdentificadorNativo AbreRaiz(const std::string& nativo, uint32_t& erro);
void FechaRaiz(IdentificadorNativo id);
size_t InicioAbaixo(const std::string& nativo, const std::string& raiz);
std::vector<WideString> PastasDosLocaisOriginais();

}  // namespace plataforma::confinamento
