// A tabela de unidades mapeadas do KAP.ini ([UNIDADES]); a tradução dos caminhos
// fica em posix/Caminhos.cpp e win32/Caminhos.cpp.
#include "platform/Caminhos.h"

namespace plataforma {

MapaDeUnidades& MapaDeUnidades::Global() {
    static MapaDeUnidades mapa;
    return mapa;
}

void MapaDeUnidades::DefineUnidade(char16_t letra, const std::string& pastaNativa) {
    if (letra >= u'a' && letra <= u'z') {
        letra -= 32;
    }
    pUnidades[letra] = pastaNativa;
}

void MapaDeUnidades::DefineCompartilhamento(const WideString& compartilhamento,
                                            const std::string& pastaNativa) {
    pCompartilhamentos[texto::Maiusculas(compartilhamento)] = pastaNativa;
}

void MapaDeUnidades::Reinicia() {
    pUnidades.clear();
    pCompartilhamentos.clear();
}

std::string MapaDeUnidades::PastaDaUnidade(char16_t letra) const {
    if (letra >= u'a' && letra <= u'z') {
        letra -= 32;
    }
    if (letra == u'Z') {
        return "/";
    }
    auto it = pUnidades.find(letra);
    return it == pUnidades.end() ? std::string() : it->second;
}

std::string MapaDeUnidades::PastaDoCompartilhamento(const WideString& compartilhamento) const {
    auto it = pCompartilhamentos.find(texto::Maiusculas(compartilhamento));
    return it == pCompartilhamentos.end() ? std::string() : it->second;
}

bool MapaDeUnidades::UnidadeMapeada(char16_t letra) const {
    if (letra >= u'a' && letra <= u'z') {
        letra -= 32;
    }
    return pUnidades.count(letra) != 0;
}

bool MapaDeUnidades::CompartilhamentoMapeado(const WideString& compartilhamento) const {
    return pCompartilhamentos.count(texto::Maiusculas(compartilhamento)) != 0;
}

std::vector<WideString> MapaDeUnidades::Mapeados() const {
    std::vector<WideString> r;
    for (const auto& [letra, pasta] : pUnidades) {
        if (letra != u'Z') {
            r.push_back(WideString(1, letra) + u":\\");
        }
    }
    for (const auto& [compartilhamento, pasta] : pCompartilhamentos) {
        r.push_back(compartilhamento);
    }
    return r;
}

WideString SemPrefixoLongo(const WideString& caminho) {
    WideString c = caminho;
    for (auto& ch : c) {
        if (ch == u'/') {
            ch = u'\\';
        }
    }
    if (c.rfind(u"\\\\?\\UNC\\", 0) == 0) {
        return u"\\\\" + c.substr(8);
    }
    if (c.rfind(u"\\\\?\\", 0) == 0) {
        return c.substr(4);
    }
    return c;
}

}  // namespace plataforma
