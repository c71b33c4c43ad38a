/*
 * Builds the French texts that a failed map load carries. The reader in MapFileReader.cpp pairs a
 * general message, which names the file, with a cause that says what went wrong, and adds the
 * place where it has one. The functions keep no state and depend only on their arguments and the
 * shared limits, so they can be called in any order. Some causes are assembled from others: a
 * TinyXML error number becomes a description, which then goes behind a line and column.
 */
#include "MapFileErrors.h"

#include <cerrno>
#include <sys/stat.h>
#include <tinyxml.h>

#include "MapFileReader.h"
#include "MapLimits.h"
#include "TextHelpers.h"
#include "XmlStructureCheck.h"

// Shared by several kinds of failure, from a missing file to bad XML or lack of memory, so only
// the cause tells them apart.
std::string cannotOpenMessage(const std::string& fileName) {
    return "impossible d'ouvrir le fichier \"" + fileName + "\"";
}

std::string noMapElementMessage(const std::string& fileName) {
    return "impossible de trouver <map ..> dans \"" + fileName + "\"";
}

std::string mapTooLargeMessage(const std::string& fileName) {
    // Plain ASCII, like the two others, so the message takes the file name's encoding.
    return std::string("carte trop grande (") + static_cast<int32_t>(kMaxMapSide) +
           " cases au plus en largeur et en hauteur) dans \"" + fileName + "\"";
}

std::string impossibleSizeMessage(const std::string& fileName) {
    return "taille de carte impossible dans \"" + fileName + "\"";
}

std::string interruptedSaveCause() {
    return "la dernière sauvegarde de ce fichier a été interrompue : il est incomplet (il "
           "commence par un octet nul)";
}

std::string emptyFileCause() {
    return "le fichier est vide";
}

// With 3, 7 and the description of a bad comment, this gives "XML invalide ligne 3, colonne 7 :
// commentaire mal formé".
std::string invalidXmlCause(long line, long column, const std::string& description) {
    return "XML invalide ligne " + std::to_string(line) + ", colonne " + std::to_string(column) +
           " : " + description;
}

std::string xmlErrorDescription(int tinyXmlErrorId) {
    switch (tinyXmlErrorId) {
    case TiXmlBase::TIXML_ERROR_PARSING_ELEMENT:
        return "élément mal formé (attribut illisible ou en double)";
    case TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME:
        return "nom d'élément illisible";
    case TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE:
        return "contenu d'élément illisible";
    case TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES:
        return "attribut mal formé";
    case TiXmlBase::TIXML_ERROR_PARSING_EMPTY:
        return "balise mal fermée (« /> » attendu)";
    case TiXmlBase::TIXML_ERROR_READING_END_TAG:
        return "balise de fin absente ou différente de la balise d'ouverture";
    case TiXmlBase::TIXML_ERROR_PARSING_UNKNOWN:
        return "balise inconnue mal formée";
    case TiXmlBase::TIXML_ERROR_PARSING_COMMENT:
        return "commentaire mal formé";
    case TiXmlBase::TIXML_ERROR_PARSING_DECLARATION:
        return "déclaration XML mal formée";
    // The number alone does not tell a blank text from one that starts with something else; notXml
    // looks at the text and replaces this answer.
    case TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY:
        return noElementDescription(true);
    case TiXmlBase::TIXML_ERROR_EMBEDDED_NULL:
        return "octet nul dans le document";
    case TiXmlBase::TIXML_ERROR_PARSING_CDATA:
        return "section CDATA mal formée";
    // Keeps the number visible for errors without a wording of their own: 1 gives "erreur de
    // syntaxe (TinyXML 1)".
    default:
        return "erreur de syntaxe (TinyXML " + std::to_string(tinyXmlErrorId) + ")";
    }
}

std::string truncatedDocumentDescription(bool atNul) {
    return atNul ? "fin de document inattendue : un octet NUL y termine le texte, le lecteur "
                   "ne lit rien après"
                 : "fin de document inattendue";
}

std::string noElementDescription(bool onlyWhiteSpace) {
    return onlyWhiteSpace ? "aucun élément XML" : "le document ne commence pas par une balise";
}

std::string tooDeepCause(bool tooManyAttributes) {
    return tooManyAttributes
               ? "plus de " + std::to_string(kMaxXmlAttributes) + " attributs sur un élément"
               : "plus de " + std::to_string(kMaxXmlDepth) + " niveaux d'éléments imbriqués";
}

// The lookup by name takes a node of any type, so a comment <!--Map--> placed before the real
// element is found first.
std::string noMapElementCause(bool shadowed) {
    return shadowed ? "le premier nœud nommé Map n'est pas un élément"
                    : "aucun élément <Map> au premier niveau du document";
}

std::string noMapBeforeStopCause(long line, long column, bool inDoctypeSubset) {
    return "aucun élément <Map> avant la ligne " + std::to_string(line) + ", colonne " +
           std::to_string(column) + " : " + parseStopDescription(inDoctypeSubset);
}

// In <!DOCTYPE Map [<!ELEMENT Map ANY>]>, the declaration ends at the > after ANY, and the parse
// stops at the ] left over.
std::string parseStopDescription(bool inDoctypeSubset) {
    if (inDoctypeSubset)
        return "TinyXML ne lit pas le sous-ensemble interne « [ … ] » d'une déclaration "
               "<!DOCTYPE> : il la termine au premier « > » et cesse de lire là, devant un "
               "texte hors de tout élément ; la suite du fichier n'est pas lue";
    return "TinyXML cesse de lire là, devant un texte hors de tout élément ; la suite du "
           "fichier n'est pas lue";
}

// The number comes as text because readSide's conversion saturates: a huge value is still shown as
// the file has it.
std::string sideTooLargeCause(const char* side, const std::string& written) {
    return std::string(side) + " de " + written + " cases, " + std::to_string(kMaxMapSide) +
           " au plus";
}

// The feminine "négative" agrees with both "largeur" and "hauteur"; a masculine noun would need
// another wording.
std::string negativeSideCause(const char* side, const std::string& written) {
    return std::string(side) + " négative (" + written + ")";
}

std::string outOfMemoryCause() {
    return "mémoire insuffisante";
}
