/*
 * Supplies the country names, in Italian, that the customer editor offers. The names sit in a
 * literal table of UTF-8 text, which is turned into a QStringList on the first call and kept for
 * the life of the program. Later calls hand out that same list without converting anything again.
 * The table order is the list order: Italia is put ahead of the alphabet and the other names
 * follow alphabetically, so a new name belongs at its alphabetical place and not at the end.
 */
#include "registries/customers/CliFor.h"

namespace orv::registries {

// The nation list of the customer editor. Some names carry three trailing
// blanks as the list has always shown them; the stored name has none.
QStringList CliForLogic::nations() {
    // A function-local static is initialised once, even when two threads make the first call
    // together. The lambda is there so that the list can be filled in a loop and still be const
    // afterwards.
    static const QStringList list = [] {
        QStringList l;
        // The blanks count in an exact comparison: "Francia   " has ten characters and "Francia"
        // seven, so the two are different entries until one side is trimmed. Conversion must stay
        // fromUtf8, because the à of "Città del Vaticano" takes two bytes and would become two
        // wrong characters if each byte were read as one. The file itself must therefore be kept
        // in UTF-8.
        for (const char* n :
             {"Italia", "Afghanistan", "Albania", "Algeria", "Andorra", "Angola", "Anguilla", "Antartide",
              "Antigua e Barbuda", "Arabia Saudita", "Argentina", "Armenia", "Aruba", "Australia", "Australia   ",
              "Austria", "Azerbaigian", "Bahamas", "Bahrein", "Bangladesh", "Barbados", "Belgio", "Belize", "Benin",
              "Bermuda", "Bhutan", "Bielorussia", "Birmania", "Bolivia", "Bosnia ed Erzegovina", "Botswana",
              "Brasile", "Brunei", "Bulgaria", "Burkina Faso", "Burundi", "Cambogia", "Camerun", "Canada",
              "Capo Verde", "Ciad", "Cile", "Cina", "Cipro", "Città del Vaticano", "Colombia", "Comore",
              "Corea del Nord", "Corea del Sud", "Costa d'Avorio", "Costa Rica", "Croazia", "Cuba", "Curaçao",
              "Danimarca   ", "Dominica", "Ecuador", "Egitto", "El Salvador", "Emirati Arabi Uniti", "Eritrea",
              "Estonia", "Eswatini", "Etiopia", "Figi", "Filippine", "Finlandia", "Francia   ", "Gabon", "Gambia",
              "Georgia", "Georgia del Sud e isole Sandwich Australi", "Germania", "Ghana", "Giamaica", "Giappone",
              "Gibilterra", "Gibuti", "Giordania", "Grecia", "Grenada", "Groenlandia", "Guadalupa", "Guam",
              "Guatemala", "Guernsey", "Guinea", "Guinea Equatoriale", "Guinea-Bissau", "Guyana", "Guyana francese",
              "Haiti", "Honduras", "Hong Kong", "India", "Indonesia", "Iran", "Iraq", "Irlanda", "Islanda",
              "Isola Bouvet", "Isola di Man", "Isola di Natale", "Isola Norfolk", "Isole Åland", "Isole Cayman",
              "Isole Cocos (Keeling)", "Isole Cook", "Isole Fær Øer", "Isole Falkland", "Isole Heard e McDonald",
              "Isole Marianne Settentrionali", "Isole Marshall", "Isole minori esterne degli Stati Uniti",
              "Isole Pitcairn", "Isole Salomone", "Isole Turks e Caicos", "Isole Vergini americane",
              "Isole Vergini britanniche", "Israele", "Jersey", "Kazakistan", "Kenya", "Kirghizistan", "Kiribati",
              "Kosovo", "Kuwait", "Laos", "Lesotho", "Lettonia", "Libano", "Liberia", "Libia", "Liechtenstein",
              "Lituania", "Lussemburgo", "Macao", "Macedonia del Nord", "Madagascar", "Malawi", "Malaysia",
              "Maldive", "Mali", "Malta", "Marocco   ", "Martinica", "Mauritania", "Mauritius", "Mayotte",
              "Messico", "Micronesia", "Moldavia", "Monaco", "Mongolia", "Montenegro", "Montserrat", "Mozambico",
              "Namibia", "Nauru", "Nepal", "Nicaragua", "Niger", "Nigeria", "Niue", "Norvegia   ",
              "Nuova Caledonia", "Nuova Zelanda   ", "Oman", "Paesi Bassi   ", "Paesi Bassi caraibici", "Pakistan",
              "Palau", "Palestina", "Panama", "Papua Nuova Guinea", "Paraguay", "Perù", "Polinesia francese",
              "Polonia", "Porto Rico", "Portogallo", "Qatar", "Regno Unito   ", "Repubblica Ceca",
              "Repubblica Centrafricana", "Repubblica del Congo", "Repubblica Democratica del Congo",
              "Repubblica Dominicana", "Riunione", "Romania", "Ruanda", "Russia", "Sahara Occidentale",
              "Saint Kitts e Nevis", "Saint Lucia", "Saint Vincent e Grenadine", "Saint-Barthélemy",
              "Saint-Martin", "Saint-Pierre e Miquelon", "Samoa", "Samoa Americane", "San Marino",
              "Sant'Elena, Ascensione e Tristan da Cunha", "São Tomé e Príncipe", "Senegal", "Serbia   ",
              "Seychelles", "Sierra Leone", "Singapore", "Sint Maarten", "Siria", "Slovacchia", "Slovenia",
              "Somalia", "Spagna", "Sri Lanka", "Stati Uniti d'America   ", "Sudafrica", "Sudan", "Sudan del Sud",
              "Suriname", "Svalbard e Jan Mayen", "Svezia", "Svizzera", "Tagikistan", "Taiwan", "Tanzania",
              "Terre australi e antartiche francesi", "Territorio britannico dell'Oceano Indiano", "Thailandia",
              "Timor Est", "Togo", "Tokelau", "Tonga", "Trinidad e Tobago", "Tunisia", "Turchia", "Turkmenistan",
              "Tuvalu", "Ucraina", "Uganda", "Ungheria", "Uruguay", "Uzbekistan", "Vanuatu", "Venezuela",
              "Vietnam", "Wallis e Futuna", "Yemen", "Zambia", "Zimbabwe"})
            l << QString::fromUtf8(n);
        return l;
    }();
    // Returning by value costs little, since QStringList shares its data until one side is
    // modified. A caller that sorts or extends its copy gets its own data and leaves the static
    // list as it was.
    return list;
}

} // namespace orv::registries
