# A measuring peer for the view-time bench, not part of VELM: a Tk label that shows the
# same words in the same place and size as VELM's words line and hides them again with
# Tk's own `after`, so the bench can time both from the screen under the same conditions.
#
#   wish TkPeer.tcl X Y W H BLANK_RGB FONT_FAMILY FONT_PIXELS
#
# Reads commands on stdin: "run SETS MS" shows the window over the words line, shows and
# hides the words SETS times for MS milliseconds each, hides the window and answers
# "done"; "quit" ends it.
lassign $argv x y w h blank family pixels

wm withdraw .
wm overrideredirect . 1
wm geometry . ${w}x${h}+${x}+${y}
. configure -background #$blank -borderwidth 0 -highlightthickness 0
font create words -family $family -size -$pixels
label .words -text "" -font words -foreground black -background #$blank -anchor w \
    -borderwidth 0 -highlightthickness 0 -padx 0 -pady 0
place .words -x 0 -y 0 -width $w -height $h

proc show {left ms} {
  .words configure -text " fox sea dog"
  after $ms [list hide $left $ms]
}

proc hide {left ms} {
  .words configure -text ""
  if {$left > 1} {
    after 10 [list show [expr {$left - 1}] $ms]
  } else {
    after 60 finish
  }
}

proc finish {} {
  wm withdraw .
  update
  puts done
  flush stdout
}

proc command {} {
  if {[gets stdin line] < 0 || $line eq "quit"} { exit 0 }
  lassign $line what sets ms
  if {$what ne "run"} return
  wm deiconify .
  raise .
  update
  after 50 [list show $sets $ms]
}

fconfigure stdout -buffering line
fileevent stdin readable command
puts ready
