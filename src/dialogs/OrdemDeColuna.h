// Estado de ordenação de uma lista: coluna e sentido, com as duas regras de clique
// dos diálogos.
#pragma once

enum class TMarcaDeOrdem { Nenhuma, Ascendente, Descendente };

struct TOrdemDeColuna {
    int coluna = 0;
    // O indicador de sentido guardado: com ele falso a lista fica em ordem crescente.
    bool direcao = true;
    bool ordenada = false;  // algum clique já ordenou

    // Lista de volumes: outra coluna começa crescente.
    void CliqueReiniciandoSentido(int c) {
        direcao = c == coluna ? !direcao : false;
        coluna = c;
        ordenada = true;
    }
    // Árvore de arquivos: outra coluna mantém o sentido.
    void CliqueMantendoSentido(int c) {
        if (c == coluna) {
            direcao = !direcao;
        }
        coluna = c;
        ordenada = true;
    }
    bool Crescente() const { return !direcao; }
    TMarcaDeOrdem Marca(int c) const {
        if (!ordenada || c != coluna) {
            return TMarcaDeOrdem::Nenhuma;
        }
        return Crescente() ? TMarcaDeOrdem::Ascendente : TMarcaDeOrdem::Descendente;
    }
};
