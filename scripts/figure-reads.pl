#!/usr/bin/env perl
# The conversions of a stored figure whose "could not read" answer is
# ignored, counted per file: Decimal::fromVariant(v) without its ok (a figure
# past what a Decimal holds reads as 0) and a value read as a double
# (value(...).toDouble(), which gives 0 for a text that is no number).
# Prints "file count" for every file of the arguments that holds any.
use strict;
use warnings;

for my $file (@ARGV) {
    open(my $fh, '<', $file) or next;
    local $/;
    my $txt = <$fh>;
    close $fh;
    $txt =~ s{//[^\n]*}{}g;
    my $n = 0;
    while ($txt =~ /\bDecimal::fromVariant\(/g) {
        my $at = pos($txt);
        my ($depth, $comma) = (1, 0);
        for (my $i = $at; $i < length($txt) && $depth > 0; ++$i) {
            my $c = substr($txt, $i, 1);
            if ($c eq '(' || $c eq '{' || $c eq '[') { ++$depth; }
            elsif ($c eq ')' || $c eq '}' || $c eq ']') { --$depth; }
            elsif ($c eq ',' && $depth == 1) { $comma = 1; }
        }
        ++$n unless $comma;
    }
    while ($txt =~ /\bvalue\([^()]*(?:\([^()]*\))?[^()]*\)\.toDouble\(\s*\)/g) { ++$n; }
    print "$file $n\n" if $n > 0;
}
