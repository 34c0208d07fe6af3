// Curingas de nome com a semântica das buscas do Windows.
//
// Como o Windows, a máscara é reescrita antes de comparar: "*.*" vira "*";
// "*" seguido de "." só anda até o último ponto do nome; "." seguido de curinga
// (ou no fim) casa com um ponto ou com o fim do nome ("a.*" acha "a"); "?" casa
// com um caractere, ou com nada diante de um ponto ou do fim ("a??" acha "a").
// Letras comparadas sem caixa.
#include <vector>

#include "platform/Arquivos.h"

namespace plataforma {

namespace {

enum class Tipo { Literal, Estrela, EstrelaDos, Interrogacao, PontoDos };

struct Peca {
    Tipo tipo;
    char16_t c;
};

std::vector<Peca> Compila(const WideString& m) {
    std::vector<Peca> pecas;
    for (size_t i = 0; i < m.size(); ++i) {
        char16_t c = m[i];
        char16_t prox = i + 1 < m.size() ? m[i + 1] : u'\0';
        bool fim = i + 1 == m.size();
        if (c == u'*') {
            pecas.push_back({prox == u'.' ? Tipo::EstrelaDos : Tipo::Estrela, c});
        } else if (c == u'?') {
            pecas.push_back({Tipo::Interrogacao, c});
        } else if (c == u'.' && (fim || prox == u'*' || prox == u'?')) {
            pecas.push_back({Tipo::PontoDos, c});
        } else {
            pecas.push_back({Tipo::Literal, c});
        }
    }
    return pecas;
}

}  // namespace

bool NomeCombinaComMascara(WideStringView nomeOriginal, WideStringView mascaraOriginal) {
    WideString nome = texto::Maiusculas(nomeOriginal);
    WideString mascara = texto::Maiusculas(mascaraOriginal);
    if (mascara == u"*.*") {
        mascara.resize(1);  // "*"
    }
    const std::vector<Peca> p = Compila(mascara);
    const size_t n = nome.size(), t = p.size();
    const size_t ultimoPonto = nome.rfind(u'.');
    // casa[i][j]: as peças a partir de i casam com o nome a partir de j.
    // Só duas linhas vivas: casa[i] depende apenas de casa[i] e casa[i + 1].
    std::vector<char> linha(n + 1, 0), seguinte(n + 1, 0);
    seguinte[n] = 1;
    for (size_t i = t; i-- > 0;) {
        for (size_t j = n + 1; j-- > 0;) {
            bool fim = j == n;
            bool r = false;
            switch (p[i].tipo) {
                case Tipo::Literal:
                    r = !fim && nome[j] == p[i].c && seguinte[j + 1];
                    break;
                case Tipo::Estrela:
                    r = seguinte[j] || (!fim && linha[j + 1]);
                    break;
                case Tipo::EstrelaDos:
                    r = seguinte[j] || (!fim && j != ultimoPonto && linha[j + 1]);
                    break;
                case Tipo::Interrogacao:
                    r = (fim || nome[j] == u'.') ? seguinte[j] : seguinte[j + 1];
                    break;
                case Tipo::PontoDos:
                    r = fim ? seguinte[j] : (nome[j] == u'.' && seguinte[j + 1]);
                    break;
            }
            linha[j] = r;
        }
        linha.swap(seguinte);
    }
    return seguinte[0];
}

}  // namespace plataforma
