// O confinamento do destino: enquanto existir, tudo o que a camada de arquivos faz
// por caminho abaixo da pasta de destino parte de um descritor (no Windows, de
// identificadores presos) dessa pasta, um componente por vez, sem nunca seguir um
// link simbólico (ou ponto de reparse). Um link encontrado abaixo dela responde
// erro::kPassaPorLink e nada é feito através dele, mesmo um link criado durante a
// restauração, depois que as pastas foram conferidas.
//
// A própria pasta de destino pode ser alcançada por links: foi o usuário quem a
// escolheu. Ela é aberta uma vez (na construção ou, se ainda não existe, no primeiro
// uso abaixo dela) e fica aberta até o fim. Caminhos fora das pastas confinadas, e as
// aberturas só de leitura (o backup, as partes, os discos), seguem como antes.
//
// Valem: a criação ou a abertura para gravar (Arquivo::Abre, também as pastas com
// semântica de backup), LeAtributos, DefineAtributos, DefineTempos pelo caminho,
// ApagaArquivoDoSistema, CriaPastaDoSistema, RemovePastaDoSistema, RenomeiaArquivo,
// SubstituiArquivo e Busca::Inicia. O último componente: um link no lugar é apagado,
// removido, renomeado ou substituído como link (nunca o alvo), os atributos dele são
// os de um ponto de reparse; abri-lo, datá-lo ou listá-lo como pasta responde
// kPassaPorLink.
//
// Pode ser consultado de qualquer thread. Confinamentos podem coexistir (cada um tira
// as suas pastas ao ser destruído); um caminho abaixo de mais de uma pasta confinada
// parte da mais funda.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Texto.h"

namespace plataforma {

namespace confinamento {
struct Raiz;
}

class ConfinamentoDoDestino {
  public:
    // pastaDeDestino: a pasta escolhida, na forma do programa ("Z:\home\ana\rest\",
    // com ou sem a barra final). Vazia: a restauração vai para os locais originais, e
    // as pastas confinadas são as das unidades e compartilhamentos mapeados
    // ([UNIDADES]; a raiz Z: não: ela é o próprio sistema). No Windows os locais
    // originais não são confinados: as unidades são as do próprio sistema.
    explicit ConfinamentoDoDestino(const WideString& pastaDeDestino);
    ~ConfinamentoDoDestino();
    ConfinamentoDoDestino(const ConfinamentoDoDestino&) = delete;
    ConfinamentoDoDestino& operator=(const ConfinamentoDoDestino&) = delete;

    // As pastas confinadas, nativas (para os testes e o log).
    std::vector<std::string> Pastas() const;

  private:
    std::vector<std::shared_ptr<confinamento::Raiz>> pRaizes;
};

}  // namespace plataforma
